#pragma once

#include "cardreader.h"
#include "hostservices.h"
#include "users.h"

#include <QHash>

namespace pk {

// The host services that rest on the database and are the same for every host: rights
// from the users' tables, the operation log, code numbers, settings, branch permissions,
// name checks, capital amounts and the card reader. A host adds the user interface.
class DatabaseHost : public HostServices
{
public:
    explicit DatabaseHost(Database &db);

    // The user whose rights and name the services use.
    void setUser(const UserRecord &user);
    const UserRecord &user() const { return m_user; }
    // Reads the settings again (after they were changed elsewhere).
    void reloadSettings();
    void setAccOption(const AccOption &option) { m_option = option; }
    // In-memory overrides of the installation settings (not stored).
    void setMasterDian(bool master) { m_master = master; }
    void setDitFormat(const QString &format) { m_ditFormat = format; }
    void setBranchNumber(const QString &branch) { m_branch = branch; }
    SimulatedCardReader &cardReader() { return m_cards; }

    // Settings kept in Dit_Option besides the record of AccOption.
    static const QString MasterOption;      // "bMasterDian": "true" at the head office
    static const QString DitFormatOption;   // "asDitFormat"
    static const QString BranchOption;      // "BranchNo": this installation's branch (L_FD.L_ID)
    void saveInstallationSetting(const QString &name, const QString &value);

    Database &DBCon() override { return m_db; }
    AccOption accOption() const override { return m_option; }
    bool bMasterDian() const override { return m_master; }
    QString asDitFormat() const override { return m_ditFormat; }
    QString operatorName() const override { return m_user.name; }
    QString branchNumber() const override { return m_branch; }
    int userId() const override { return m_user.id; }

    bool checkRight(const QString &formClass, int &rights) override;
    // Whether the user may open the form at all, asked without telling the user anything.
    bool mayOpen(const QString &formClass) const;
    bool CheckUse(int bit, int rights, bool showMessage) override;
    bool checkFDRight(int permission) override;
    bool checkGoodsPrice() override;
    void WriteLog(const QString &formClass, int action) override;
    QString getAutoID(const QString &table, const QString &column, const QString &text, bool commit, int width) override;
    bool checkExist(const QString &table, const QString &field, const QString &value, const QString &caption, int key) override;
    QString MoneyToCase(const QString &amount) override;
    bool checkForm(int windowTag) override;
    // The grid's visible columns and rows as a list, titled with the form's caption.
    void openPrint(QWidget *form, QAbstractItemView *grid, int a, int tag, bool b) override;

    bool checkIDCard() override { return m_cards.isReady(); }
    QString readIDCard(const QString &password) override { return m_cards.read(password); }
    bool initIDCard(const QString &oldPassword, const QString &newPassword) override { return m_cards.initialise(oldPassword, newPassword); }
    bool writeIDCard(const QString &password, const QString &text) override { return m_cards.write(password, text); }

    // Captions of the form classes, for the messages about refused rights.
    void setFormCaptions(const QHash<QString, QString> &captions) { m_captions = captions; }
    // The caption of a form class, empty for a class the module does not register.
    QString formCaption(const QString &formClass) const { return m_captions.value(formClass); }

protected:
    Database &m_db;

private:
    // The user's mask for the form: every right for an administrator, 0 for none.
    int openingRights(const QString &formClass) const;

    UserRecord m_user;
    AccOption m_option;
    bool m_master = true;
    QString m_ditFormat;
    QString m_branch;
    SimulatedCardReader m_cards;
    QHash<QString, QString> m_captions;
};

} // namespace pk
