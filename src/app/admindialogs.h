#pragma once

#include <QDialog>

namespace pk {
class DatabaseHost;
class HostServices;
}

class ModuleLibrary;
class QListWidget;
class QTableWidget;

// Users and their rights per form: one column per rights bit.
class UsersDialog : public QDialog
{
    Q_OBJECT
public:
    UsersDialog(pk::HostServices &host, const ModuleLibrary &module, QWidget *parent = nullptr);

private:
    void loadUsers();
    void showRights();
    void saveRights();
    int currentUserId() const;

    pk::HostServices &m_host;
    const ModuleLibrary &m_module;
    QListWidget *m_users = nullptr;
    QTableWidget *m_rights = nullptr;
};

// The settings record, head office or branch, and the amount format.
class SettingsDialog : public QDialog
{
    Q_OBJECT
public:
    SettingsDialog(pk::DatabaseHost &host, QWidget *parent = nullptr);
};

// The operation log, newest first, over a date range.
class LogDialog : public QDialog
{
    Q_OBJECT
public:
    LogDialog(pk::HostServices &host, QWidget *parent = nullptr);
};

// The logged-in user's own password: the old one first, the new one twice.
class ChangePasswordDialog : public QDialog
{
    Q_OBJECT
public:
    ChangePasswordDialog(pk::DatabaseHost &host, QWidget *parent = nullptr);
};

// Presents or removes a card in the simulated IC-card reader.
class CardReaderDialog : public QDialog
{
    Q_OBJECT
public:
    CardReaderDialog(pk::DatabaseHost &host, QWidget *parent = nullptr);
};

// Asks for the user name and password; accepted once the host's user is logged in. A
// refusal or a database error is told through the host and the dialog stays open.
class LoginDialog : public QDialog
{
    Q_OBJECT
public:
    LoginDialog(pk::DatabaseHost &host, QWidget *parent = nullptr);
};
