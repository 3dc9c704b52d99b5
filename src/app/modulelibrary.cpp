/*
 * Loads the base-data module library from the lib directory beside the program, resolves its four
 * entry points, and keeps the form catalogue and menu those entry points return. load must succeed
 * before openBase or openFrmBase is called, because both stored function pointers stay null until
 * then.
 */
#include "modulelibrary.h"

#include <QCoreApplication>
#include <QDir>

bool ModuleLibrary::load(QString *error)
{
    const QString path = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../lib/libPk_Base.so"));
    m_library.setFileName(path);
    if (!m_library.load()) {
        *error = QStringLiteral("无法加载基础资料模块 %1：%2").arg(QDir::cleanPath(path), m_library.errorString());
        return false;
    }
    m_openBase = reinterpret_cast<OpenBase>(m_library.resolve("openBase"));
    m_openFrmBase = reinterpret_cast<OpenFrmBase>(m_library.resolve("openFrmBase"));
    using Catalogue = QList<PkFormInfo> (*)();
    const auto catalogue = reinterpret_cast<Catalogue>(m_library.resolve("pkBaseForms"));
    using Menu = QList<PkMenuItem> (*)();
    const auto menu = reinterpret_cast<Menu>(m_library.resolve("pkBaseMenu"));
    // All four entry points are required, so a library that loads but lacks any one of them is
    // refused, and m_forms and m_menu stay empty.
    if (!m_openBase || !m_openFrmBase || !catalogue || !menu) {
        *error = QStringLiteral("基础资料模块 %1 缺少入口函数").arg(QDir::cleanPath(path));
        return false;
    }
    for (const PkFormInfo &info : catalogue())
        m_forms << Form{info.entryPoint, info.className, info.caption};
    m_menu = menu();
    return true;
}

void ModuleLibrary::openBase(const QString &formClass, int rights, int arg) const
{
    QString result;
    m_openBase(formClass, result, rights, arg);
}

QWidget *ModuleLibrary::openFrmBase(const QString &formClass, const QString &text1, int rights, int windowTag) const
{
    return m_openFrmBase(formClass, text1, QString(), rights, windowTag);
}

// Linear search by class name. If the catalogue repeats a name, the first match wins. The returned
// pointer stays valid only until m_forms changes.
const ModuleLibrary::Form *ModuleLibrary::form(const QString &className) const
{
    for (const Form &f : m_forms) {
        if (f.className == className)
            return &f;
    }
    return nullptr;
}
