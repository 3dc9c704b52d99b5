#pragma once

#include "host/databasehost.h"

#include <QPointer>

class TFMain;

// The host services of the program: the database-backed ones plus real dialogs, message
// boxes, the clock, the workstation settings and the main window for child forms.
class AppHost : public pk::DatabaseHost
{
public:
    explicit AppHost(pk::Database &db);

    void setMainWindow(TFMain *window);

    QString asSysPath() const override;
    QDateTime now() const override;

    void openSystem(const QString &module, QString &param, int a, int b) override;
    void poMenu(QMenu *menu, QWidget *button) override;
    QString openQuery(const QString &name) override;
    QString openPoQuery(const QString &name) override;

    QString ReadPassWordFromReg(const QString &key, const QString &name) override;
    void WritePassWordToReg(const QString &key, const QString &name, const QString &value) override;

    void showMessage(const QString &text, const QString &title, pk::MessageIcon icon, QWidget *parent) override;
    bool askYesNo(const QString &text, const QString &title, pk::MessageIcon icon, QWidget *parent) override;
    std::optional<pk::FileChoice> getOpenFileName(const QString &title, const QString &filter, QWidget *parent) override;
    std::optional<pk::FileChoice> getSaveFileName(const QString &title, const QString &filter, int filterIndex, QWidget *parent) override;
    void openDocument(const QString &path) override;
    bool startProgram(const QString &path) override;
    void printDocument(const pk::report::ReportDocument &document, bool preview) override;
    void showChildWindow(QWidget *form) override;
    void sendMessage(const QString &windowClass, int message, qintptr wParam, qintptr lParam) override;

private:
    QWidget *dialogParent(QWidget *parent) const;

    QPointer<TFMain> m_mainWindow;
};

// "Excel 文档 (*.xls)|*.XLS|文本 (*.txt)|*.TXT" as Qt's file dialogs want it: one entry per pair.
QStringList qtFileFilters(const QString &filter);
