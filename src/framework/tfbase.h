#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

// The root of every form: the user's rights for it, the host's window number (Tag) and
// two small text routines. A form is a dialog so that the entry point can show it
// modally; window-style forms are placed in the host's main window instead.
class TFBase : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(int Tag READ tag WRITE setTag)

public:
    explicit TFBase(QWidget *parent = nullptr);

    // The rights mask set by the entry point or by the form that opened this one.
    int rights() const { return m_rights; }
    void setRights(int rights) { m_rights = rights; }
    // Filled by checkRight when this form opens a further form; becomes that form's mask.
    int secondaryRights() const { return m_secondaryRights; }
    int &secondaryRightsRef() { return m_secondaryRights; }

    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    // The class name under which rights are checked, logs written and templates stored.
    QString formClass() const;
    // True when the user's rights hold the bit; otherwise false, and the host tells the user.
    bool allowed(int right) const;

    // `value` left-padded with "0" to `width` characters.
    static QString ZeroPad(int width, const QString &value);
    // True (after telling the user "<label>的值不能为空！") when the edit is empty.
    bool CheckNotEmpty(QLineEdit *edit, QLabel *label);

private:
    int m_rights = 0;
    int m_secondaryRights = 0;
    int m_tag = 0;
};
