/*
 * Loads the commission settings once, on the form's first show, and writes them back on save, as
 * either a rate on the sales amount or a fixed amount per unit sold. Both fields are read through
 * numberIn, where blank text counts as zero. The rate field is also checked while it is typed.
 * Saving checks the save right, then validates both fields in order and stops at the first bad
 * one. It writes through retrying, and only after a successful write does it log, confirm and
 * close.
 */
#include "Ubaseywtc.h"

#include "services/stock/commissionbook.h"

#include "framework/commandbar.h"
#include "framework/fieldpanel.h"
#include "host/hostservices.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace pk;

namespace {

// Shared by the live check on the rate field and by the checks in sbt_SaveClick.
const QString NotANumber = QStringLiteral("请输入数字");

// Blank text gives an engaged zero Money rather than nullopt, so a cleared field is saved as 0
// instead of being refused; nullopt can only come from Money::parse on non-blank text.
std::optional<Money> numberIn(const QLineEdit *edit)
{
    const QString text = edit->text().trimmed();
    return text.isEmpty() ? Money() : Money::parse(text);
}

} // namespace

TFBaseYWTC::TFBaseYWTC(QWidget *parent)
    : TFBaseCom(parent)
{
    setWindowTitle(QStringLiteral("业务员提成设置"));
    resize(400, 250);

    m_onSalesAmount = new QCheckBox(QStringLiteral("销售金额提成"), this);
    m_onSalesAmount->setObjectName(QStringLiteral("cb_isType"));
    m_salesRate = new QLineEdit(this);
    m_salesRate->setObjectName(QStringLiteral("edt_SumPer"));
    // textEdited fires only on user edits, not on setText, so neither the reset to "0" in
    // edt_SumPerChange nor the load in showEvent sets this check off again.
    connect(m_salesRate, &QLineEdit::textEdited, this, &TFBaseYWTC::edt_SumPerChange);
    // The amount per unit has no live check; it is validated only when saving.
    m_amountPerUnit = new QLineEdit(this);
    m_amountPerUnit->setObjectName(QStringLiteral("edt_AmountPer"));

    auto *fields = new QFormLayout;
    fields->addRow(m_onSalesAmount);
    fields->addRow(QStringLiteral("销售金额提成率"), m_salesRate);
    fields->addRow(QStringLiteral("销售数量提成金额"), m_amountPerUnit);
    auto *note = new QLabel(QStringLiteral("说明：选中“销售金额提成”时按销售金额的百分比提成，提成率 0.1 即每销售 1000 元提成 1 元；"
                                           "不选中时按销售数量提成，提成金额 10 即每销售一件提成 10 元。"),
                            this);
    note->setWordWrap(true);

    auto *layout = new QVBoxLayout(this);
    CommandBar commands = CommandBar::atTop(this, layout);
    commands.add({QStringLiteral("保存"), QStringLiteral("保存提成设置"), QStringLiteral("保存"), QStringLiteral("Save"), 0, commandkey::Save,
                  QStyle::SP_DialogSaveButton},
                 [this] { sbt_SaveClick(); });
    addOutputCommands(commands, {});
    layout->addLayout(fields);
    layout->addWidget(note);
    layout->addStretch(1);
}

void TFBaseYWTC::showEvent(QShowEvent *event)
{
    TFBaseCom::showEvent(event);
    // Only the first show reads the database, so hiding and re-showing the form keeps whatever the
    // user has typed.
    if (m_opened)
        return;
    m_opened = true;
    try {
        const CommissionSettings settings = CommissionBook(host().DBCon()).read();
        m_onSalesAmount->setChecked(settings.onSalesAmount);
        m_salesRate->setText(settings.salesRatePercent.toPlainString());
        m_amountPerUnit->setText(settings.amountPerUnit.toPlainString());
    } catch (const DbError &e) {
        // After a failed read the fields stay blank, and blank fields would be saved as zero.
        showFieldError(this, userMessage(e));
    }
}

// A rate that is no number becomes 0 at once; an emptied field is left to be typed in.
void TFBaseYWTC::edt_SumPerChange()
{
    if (numberIn(m_salesRate))
        return;
    m_salesRate->setText(QStringLiteral("0"));
    host().showMessage(NotANumber, QStringLiteral("提示"), MessageIcon::Information, this);
}

void TFBaseYWTC::sbt_SaveClick()
{
    if (!allowed(right::Save))
        return;
    CommissionSettings settings;
    settings.onSalesAmount = m_onSalesAmount->isChecked();
    // The rate is checked before the amount, so a bad rate is reported first; nothing is written
    // if either field fails, even though settings may already be partly filled.
    for (auto [edit, value] : {std::pair{m_salesRate, &settings.salesRatePercent}, std::pair{m_amountPerUnit, &settings.amountPerUnit}}) {
        const std::optional<Money> number = numberIn(edit);
        if (!number) {
            showFieldError(this, NotANumber, edit, QStringLiteral("提示"));
            return;
        }
        *value = *number;
    }
    try {
        // When retrying gives up it returns false, and the form then stays open without a message,
        // log entry or close.
        if (!retrying([&settings] { CommissionBook(host().DBCon()).save(settings); }))
            return;
    } catch (const DbError &e) {
        showSaveError(this, e);
        return;
    }
    host().WriteLog(formClass(), 3);
    host().showMessage(QStringLiteral("保存设置成功"), QStringLiteral("提示"), MessageIcon::Information, this);
    close();
}
