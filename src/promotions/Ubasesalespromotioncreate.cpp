/*
 * Shows a modal dialog that asks for the numbering of one voucher batch: a prefix, filled in with
 * the year passed in, and a first number. "生成" goes through the overridden accept, which keeps the
 * dialog open until VoucherBook can parse the first number. The caller then reads both fields
 * back, trimmed, through prefix() and firstNumber().
 */
#include "Ubasesalespromotioncreate.h"

#include "services/promotions/voucherbook.h"

#include "framework/fieldpanel.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

TFBaseSalesPromotionCreate::TFBaseSalesPromotionCreate(const QString &year, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TFBaseSalesPromotionCreate"));
    setWindowTitle(QStringLiteral("生成购物券"));
    m_prefix = new QLineEdit(year);
    m_prefix->setObjectName(QStringLiteral("ed_Prefix"));
    m_prefix->setMaxLength(4);
    m_first = new QLineEdit;
    m_first->setObjectName(QStringLiteral("ed_First"));
    m_first->setMaxLength(8);
    // The validator lets only one to eight digits into the field, but the field can still be left
    // blank, so accept has to check the number again.
    m_first->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{1,8}")), m_first));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("号码前缀"), m_prefix);
    form->addRow(QStringLiteral("起始号"), m_first);
    auto *create = new QPushButton(QStringLiteral("生成"));
    create->setObjectName(QStringLiteral("bt_Create"));
    // As the default button it takes Enter, so pressing Enter also goes through the check in
    // accept.
    create->setDefault(true);
    auto *close = new QPushButton(QStringLiteral("关闭"));
    close->setObjectName(QStringLiteral("bt_Close"));
    connect(create, &QPushButton::clicked, this, &QDialog::accept);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(create);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
}

QString TFBaseSalesPromotionCreate::prefix() const
{
    return m_prefix->text().trimmed();
}

QString TFBaseSalesPromotionCreate::firstNumber() const
{
    return m_first->text().trimmed();
}

void TFBaseSalesPromotionCreate::accept()
{
    // An unparsable first number keeps the dialog open, with the error pointing at that field. The
    // prefix is checked for nothing beyond its four-character limit.
    if (!pk::VoucherBook::parseFirstNumber(firstNumber())) {
        showFieldError(this, QStringLiteral("请输入起始号！"), m_first);
        return;
    }
    QDialog::accept();
}
