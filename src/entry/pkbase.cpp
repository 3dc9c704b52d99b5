/*
 * Exported C-linkage entry points that hand each host call to the form registries. openBase
 * dispatches over the modal table and openFrmBase over the window table. The two listing functions
 * flatten registry and menu data into the plain structs the host reads.
 */
#include "pkbase.h"

#include "formregistry.h"

extern "C" {

Q_DECL_EXPORT void openBase(const QString &formClass, QString &result, int rights, int arg)
{
    pk::dispatchOpenBase(pk::modalForms(), formClass, result, rights, arg);
}

Q_DECL_EXPORT QWidget *openFrmBase(const QString &formClass, const QString &text1, const QString &text2, int rights, int windowTag)
{
    return pk::dispatchOpenFrmBase(pk::windowForms(), formClass, text1, text2, rights, windowTag);
}

Q_DECL_EXPORT QList<PkFormInfo> pkBaseForms()
{
    QList<PkFormInfo> forms;
    // Modal forms come first and window forms second, so a class in both tables, such as
    // TFBaseEmployee, is listed twice, once under each entry point.
    for (const pk::FormEntry &e : pk::modalForms())
        forms << PkFormInfo{QStringLiteral("openBase"), e.className, e.caption};
    for (const pk::FormEntry &e : pk::windowForms())
        forms << PkFormInfo{QStringLiteral("openFrmBase"), e.className, e.caption};
    return forms;
}

Q_DECL_EXPORT QList<PkMenuItem> pkBaseMenu()
{
    QList<PkMenuItem> items;
    for (const pk::OfferedForm &form : pk::offeredForms(pk::menuTable(), pk::modalForms(), pk::windowForms())) {
        const pk::MenuEntry &e = form.entry;
        // The subsystem and kind enums are passed as plain ints, the numbering that PkMenuItem
        // documents.
        items << PkMenuItem{QString::fromLatin1(e.className), form.caption, int(e.subsystem), int(e.kind), e.workLine,
                            QString::fromLatin1(e.icon), form.needsRight};
    }
    return items;
}
}
