#pragma once

#include <QDialog>

class AppHost;
class ModuleLibrary;
class QListWidget;
class QTableWidget;

// Users and their rights per form: one column per rights bit.
class UsersDialog : public QDialog
{
    Q_OBJECT
public:
    UsersDialog(AppHost &host, const ModuleLibrary &module, QWidget *parent = nullptr);

private:
    void loadUsers();
    void showRights();
    void saveRights();
    int currentUserId() const;

    AppHost &m_host;
    const ModuleLibrary &m_module;
    QListWidget *m_users = nullptr;
    QTableWidget *m_rights = nullptr;
};

// The settings record, head office or branch, and the amount format.
class SettingsDialog : public QDialog
{
    Q_OBJECT
public:
    SettingsDialog(AppHost &host, QWidget *parent = nullptr);
};

// The operation log, newest first, over a date range.
class LogDialog : public QDialog
{
    Q_OBJECT
public:
    LogDialog(AppHost &host, QWidget *parent = nullptr);
};

class ChangePasswordDialog : public QDialog
{
    Q_OBJECT
public:
    ChangePasswordDialog(AppHost &host, QWidget *parent = nullptr);
};

// Presents or removes a card in the simulated IC-card reader.
class CardReaderDialog : public QDialog
{
    Q_OBJECT
public:
    CardReaderDialog(AppHost &host, QWidget *parent = nullptr);
};

// Asks for the user name and password; accepted once the host's user is logged in.
class LoginDialog : public QDialog
{
    Q_OBJECT
public:
    LoginDialog(AppHost &host, QWidget *parent = nullptr);
};
