#pragma once

#include "entry/pkbase.h"

#include <QLibrary>
#include <QList>
#include <QString>

class QWidget;

// The module libPk_Base.so, loaded at start-up and reached only through its entry points.
class ModuleLibrary
{
public:
    struct Form
    {
        QString entryPoint; // "openBase" or "openFrmBase"
        QString className;
        QString caption;
    };

    // Loads the library beside the program (../lib/libPk_Base.so); false with a message when it cannot.
    bool load(QString *error);

    void openBase(const QString &formClass, int rights, int arg) const;
    QWidget *openFrmBase(const QString &formClass, const QString &text1, int rights, int windowTag) const;
    const QList<Form> &forms() const { return m_forms; }
    const Form *form(const QString &className) const;
    // The forms offered in the menus and the navigator, in the order of the module's table.
    const QList<PkMenuItem> &menu() const { return m_menu; }

private:
    using OpenBase = void (*)(const QString &, QString &, int, int);
    using OpenFrmBase = QWidget *(*)(const QString &, const QString &, const QString &, int, int);

    QLibrary m_library;
    OpenBase m_openBase = nullptr;
    OpenFrmBase m_openFrmBase = nullptr;
    QList<Form> m_forms;
    QList<PkMenuItem> m_menu;
};
