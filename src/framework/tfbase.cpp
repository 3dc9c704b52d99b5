/*
 * Sets the root dialog's title and font and gives every form a rights check, zero padding and an
 * empty-field check, each passed through the host or the core helpers.
 */
#include "tfbase.h"

#include "core/codes.h"
#include "host/hostservices.h"

#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>

TFBase::TFBase(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("FBase"));
    // 9 pt "宋体" where the font is installed, the program's CJK font otherwise.
    QFont font = QFontDatabase::families().contains(QStringLiteral("宋体")) ? QFont(QStringLiteral("宋体")) : QFont();
    font.setPointSize(9);
    setFont(font);
}

QString TFBase::formClass() const
{
    return QString::fromLatin1(metaObject()->className());
}

bool TFBase::allowed(int right) const
{
    // CheckUse reports a refusal as true (telling the user itself), so the result is negated into
    // "allowed".
    return !pk::host().CheckUse(right, m_rights, true);
}

QString TFBase::ZeroPad(int width, const QString &value)
{
    return pk::zeroPad(width, value);
}

bool TFBase::CheckNotEmpty(QLineEdit *edit, QLabel *label)
{
    // Only a truly empty text is refused; a text of blanks passes this check.
    if (!edit->text().isEmpty())
        return false;
    pk::host().showMessage(label->text() + QStringLiteral("的值不能为空！"), QStringLiteral("错误"), pk::MessageIcon::Warning, this);
    return true;
}
