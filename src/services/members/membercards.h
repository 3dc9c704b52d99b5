#pragma once

#include <QString>

#include <optional>

namespace pk {

class CardCentre;
class Database;

// The physical cards of members, where stored value is kept: the store's own database in
// local mode, the card centre in central mode (`centre` not null). Linking a card and the
// card password are read and written there.
class MemberCards
{
public:
    MemberCards(Database &local, CardCentre *centre) : m_local(local), m_centre(centre) {}

    // A stored-value member as the card forms need it.
    struct StoredValueMember
    {
        QString number; // VIP
        QString name;
        QString serial; // CCIP: empty when no card is linked
    };
    // The stored-value member with that card number. Throws DbError.
    std::optional<StoredValueMember> findStoredValue(const QString &number);
    // True when a member (of any kind) holds the card with that serial. Throws DbError.
    bool isCardLinked(const QString &serial);
    // Links the card to the stored-value member: its serial, the card number as card code,
    // the branch that linked it, and the tills take the member again. False when nothing was
    // changed (the card centre refused, or no such member). Throws DbError in local mode.
    bool link(const QString &number, const QString &serial, const QString &branch);

    enum class PasswordChange {
        Changed,
        NoMember,          // "会员没有找到，请检查！"
        NoCipher,          // "加密函数出错，不可以保存！": the password library cannot turn it
        WrongOldPassword,  // "旧口令,不正确！"
        NoPassword,        // "请输入口令！"
        Mismatch,          // "新口令前后不一致！"
        CentreRefused,     // "密码保存失败！"
    };
    // Gives the member's card a new password, kept only in the password library's stored
    // form; an empty stored password is the empty password. In central mode the card
    // centre's member decides the old password and receives the new one first; the store's
    // own row follows, in one transaction that is undone when the centre refuses. Throws
    // DbError when the store's database refuses.
    PasswordChange changePassword(const QString &number, const QString &oldPassword, const QString &newPassword,
                                  const QString &confirmation);

private:
    Database &m_local;
    CardCentre *m_centre;
};

} // namespace pk
