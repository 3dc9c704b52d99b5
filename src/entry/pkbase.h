#pragma once

#include <QList>
#include <QString>

class QWidget;

// The module's entry points, resolved by name when the host loads libPk_Base.so.
extern "C" {

// Opens a dialog-style form modally; returns when it has closed.
void openBase(const QString &formClass, QString &result, int rights, int arg);
// Opens a window-style form as a child window; the form, or null.
QWidget *openFrmBase(const QString &formClass, const QString &text1, const QString &text2, int rights, int windowTag);

// The forms of both registries, in order: what the host may open and how.
struct PkFormInfo
{
    QString entryPoint; // "openBase" or "openFrmBase"
    QString className;
    QString caption;
};
QList<PkFormInfo> pkBaseForms();

// The forms the host offers in its menus and navigator, in the order of the module's table.
struct PkMenuItem
{
    QString className;
    QString caption;
    int subsystem; // 1 basic data, 2 goods and partners, 3 stock, assets and scales, 4 POS and members
    int kind;      // 1 dictionary, 2 tree, 3 list, 4 worksheet, 5 settings
    int workLine;  // the navigator's line on the subsystem's page; 0 for none
    QString icon;  // a freedesktop icon name
    bool needsRight;
};
QList<PkMenuItem> pkBaseMenu();
}
