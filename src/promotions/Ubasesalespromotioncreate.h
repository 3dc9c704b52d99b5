#pragma once

#include <QDialog>

class QLineEdit;

// "生成购物券": asks for the voucher numbering of a batch, a prefix and a first number.
class TFBaseSalesPromotionCreate : public QDialog
{
    Q_OBJECT

public:
    explicit TFBaseSalesPromotionCreate(const QString &year, QWidget *parent = nullptr);

    QString prefix() const;
    QString firstNumber() const;

    void accept() override;

private:
    QLineEdit *m_prefix = nullptr;
    QLineEdit *m_first = nullptr;
};
