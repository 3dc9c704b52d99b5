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

// What the host needs for its menu: the forms of both registries, in order.
struct PkFormInfo
{
    QString entryPoint; // "openBase" or "openFrmBase"
    QString className;
    QString caption;
    int subsystem;
};
QList<PkFormInfo> pkBaseForms();
}
