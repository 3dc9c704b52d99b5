#pragma once

#include <QDialog>
#include <QPushButton>

namespace pk {
class DatabaseHost;
class HostServices;
}

class ModuleLibrary;
class QLabel;
class QListWidget;
class QTableWidget;

// Users and their rights per form: the form's caption and class, then one column per
// rights bit. An administrator holds every right, so their rows show all ticked and
// cannot be changed.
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
    QLabel *m_rightsTitle = nullptr;
    QList<QPushButton *> m_rightsButtons; // 全部授权, 全部取消, 保存权限
};

// A button showing a colour, which picks another in the colour dialog.
class ColourButton : public QPushButton
{
    Q_OBJECT
public:
    explicit ColourButton(const QColor &colour, QWidget *parent = nullptr);
    QColor colour() const { return m_colour; }
    void setColour(const QColor &colour);

private:
    QColor m_colour;
};

// The settings record, head office or branch, and the amount format with a preview of
// sample amounts in it.
class SettingsDialog : public QDialog
{
    Q_OBJECT
public:
    SettingsDialog(pk::DatabaseHost &host, QWidget *parent = nullptr);
};

// The operation log, newest first, over a date range, with the caption of each form
// beside its class. A user who is not an administrator reads only their own entries.
class LogDialog : public QDialog
{
    Q_OBJECT
public:
    LogDialog(pk::DatabaseHost &host, QWidget *parent = nullptr);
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
