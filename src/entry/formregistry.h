#pragma once

#include <QList>
#include <QString>

#include <functional>

class QWidget;
class TFBase;

namespace pk {

// One form the module can open: its class name, caption, how to create it, and what the
// entry point must do besides setting the rights (the per-form extras).
struct FormEntry
{
    QString className;
    QString caption;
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

// The subsystems: the host's menus and the pages of its navigator.
enum class Subsystem { Framework = 1, GoodsAndPartners = 2, StockAssetsScales = 3, PosAndMembers = 4 };
// What a form is for. The menus list a subsystem's forms kind by kind, in this order.
enum class FormKind { Dictionary = 1, Tree = 2, List = 3, Worksheet = 4, Settings = 5 };

// One form as the host offers it in its menus and navigator.
struct MenuEntry
{
    const char *className;
    Subsystem subsystem;
    FormKind kind;
    // The navigator's line of daily work on the subsystem's page, in the order of the
    // table; 0 places the button among the page's other forms.
    int workLine;
    // A freedesktop icon name for the navigator's button.
    const char *icon;
};
using MenuTable = QList<MenuEntry>;

// The forms the host offers, page by page in the order of the navigator's lines (the menus
// take them kind by kind). Record editors reached from their lists and pickers that other
// forms open are not in it.
const MenuTable &menuTable();

// What the host offers: the entries of the menu table whose form is registered, with the
// caption it is registered under (a window form's where a class is in both tables).
struct OfferedForm
{
    MenuEntry entry;
    QString caption;
    bool needsRight = true;
};
QList<OfferedForm> offeredForms(const MenuTable &menu, const FormTable &modal, const FormTable &windows);

// The dispatch of the two entry points over a given table (the module's, or a test's).
void dispatchOpenBase(const FormTable &table, const QString &formClass, QString &result, int rights, int arg);
QWidget *dispatchOpenFrmBase(const FormTable &table, const QString &formClass, const QString &text1, const QString &text2,
                             int rights, int windowTag);

} // namespace pk
