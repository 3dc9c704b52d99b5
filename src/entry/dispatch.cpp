/*
 * Opens module forms by class name from a FormTable, taking the first entry that matches.
 * createModalForm only builds the form. dispatchOpenBase ends without a form when checkRight
 * returns true; otherwise it sets the rights, runs prepare with arg and runs the form modally,
 * deleting it afterwards. dispatchOpenFrmBase first calls checkForm with the window tag. Entries
 * marked withoutRights skip the rights check and the rights and tag setup. The other path shows
 * the form as a child window that is deleted on close.
 */
#include "formregistry.h"

#include "framework/tfbase.h"
#include "host/hostservices.h"

namespace pk {

TFBase *createModalForm(const QString &className)
{
    for (const FormEntry &entry : modalForms()) {
        if (entry.className == className)
            return entry.create();
    }
    return nullptr;
}

void dispatchOpenBase(const FormTable &table, const QString &formClass, QString &result, int rights, int arg)
{
    Q_UNUSED(result) // accepted for the callers; no form writes into it
    for (const FormEntry &entry : table) {
        if (entry.className != formClass)
            continue;
        // A true result from checkRight ends the call before any form is created.
        if (host().checkRight(formClass, rights))
            return;
        // The unique_ptr deletes the form once exec returns.
        std::unique_ptr<TFBase> form(entry.create());
        form->setRights(rights);
        if (entry.prepare)
            entry.prepare(form.get(), arg, QString());
        form->setWindowModality(Qt::ApplicationModal);
        form->exec();
        return;
    }
}

QWidget *dispatchOpenFrmBase(const FormTable &table, const QString &formClass, const QString &text1, const QString &text2,
                             int rights, int windowTag)
{
    Q_UNUSED(text2) // accepted and not used
    host().checkForm(windowTag);
    for (const FormEntry &entry : table) {
        if (entry.className != formClass)
            continue;
        if (!entry.withoutRights && host().checkRight(formClass, rights))
            return nullptr;
        TFBase *form = entry.create();
        form->setAttribute(Qt::WA_DeleteOnClose);
        if (!entry.withoutRights) {
            form->setRights(rights);
            form->setTag(windowTag);
        }
        if (entry.prepare)
            entry.prepare(form, 0, text1);
        // The warning form run with 999 shows itself only when it has something to say.
        if (entry.showOnlyWhenNeeded && rights == 999) {
            // A form that reports nothing to show is closed and returned without being shown as a
            // child window.
            if (!entry.showOnlyWhenNeeded(form)) {
                form->close();
                return form;
            }
        }
        host().showChildWindow(form);
        return form;
    }
    return nullptr;
}

} // namespace pk
