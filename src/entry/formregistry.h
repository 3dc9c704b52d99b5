#pragma once

#include <QList>
#include <QString>

#include <functional>

class QWidget;
class TFBase;

namespace pk {

// The subsystems, which group the forms in the host's menu.
enum class Subsystem { Framework = 1, GoodsAndPartners = 2, StockAssetsScales = 3, PosAndMembers = 4 };

// One form the module can open: its class name, caption, how to create it, and what the
// entry point must do besides setting the rights (the per-form extras).
struct FormEntry
{
    QString className;
    QString caption;
    Subsystem subsystem = Subsystem::Framework;
    std::function<TFBase *()> create;
    // Extras before showing: `arg` of openBase, or `text1` of openFrmBase (as a string).
    std::function<void(TFBase *, int arg, const QString &text1)> prepare;
    // openFrmBase: the form is opened without a rights check, rights and Tag (the warning form).
    bool withoutRights = false;
    // openFrmBase with rights 999 on such a form: the form decides whether it shows at all.
    std::function<bool(TFBase *)> showOnlyWhenNeeded;
};

using FormTable = QList<FormEntry>;

// The module's two registries, in the order the entry points test the names.
const FormTable &modalForms();
const FormTable &windowForms();

// A new form of the modal table by class name, without any of the entry point's steps
// (the lists open their record editors so); nullptr for a name not in the table.
TFBase *createModalForm(const QString &className);

// The dispatch of the two entry points over a given table (the module's, or a test's).
void dispatchOpenBase(const FormTable &table, const QString &formClass, QString &result, int rights, int arg);
QWidget *dispatchOpenFrmBase(const FormTable &table, const QString &formClass, const QString &text1, const QString &text2,
                             int rights, int windowTag);

} // namespace pk
