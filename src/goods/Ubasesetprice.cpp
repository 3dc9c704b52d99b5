/*
 * Gathers three inputs for a bulk price change: the price to change, the price it is based on, and
 * a factor. The label under the form rebuilds "target = base × factor" from the raw texts whenever
 * any of the three changes, empty choices included. The arrow buttons step the factor through
 * Money by one whole unit. OK checks that both prices are chosen and that the factor parses as a
 * non-negative Money. Only then does it store the factor and accept, so factor() holds the entered
 * value only after an accepted dialog.
 */
#include "Ubasesetprice.h"

#include "framework/fieldpanel.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace pk;

TFBaseSetPrice::TFBaseSetPrice(QWidget *parent)
    : TFBaseCom(parent)
{
    setWindowTitle(QStringLiteral("批量改价"));
    m_target = new QComboBox;
    m_target->setObjectName(QStringLiteral("cb_Target"));
    // targetName returns the chosen entry's text rather than its index, so these texts are what
    // the opening sheet receives.
    m_target->addItems({QStringLiteral("销售价"), QStringLiteral("批发价"), QStringLiteral("一级价"), QStringLiteral("二级价"),
                        QStringLiteral("三级价"), QStringLiteral("四级价"), QStringLiteral("会员价"), QStringLiteral("成本价")});
    m_base = new QComboBox;
    m_base->setObjectName(QStringLiteral("cb_Base"));
    // "成本价" appears in both lists, so the same price can be the target and also the base of
    // another change.
    m_base->addItems({QStringLiteral("成本价"), QStringLiteral("进货价"), QStringLiteral("参考进价")});
    // Nothing is chosen until the user chooses.
    m_target->setCurrentIndex(-1);
    m_base->setCurrentIndex(-1);
    // The factor starts at 1, so with both choices still at -1 the label first reads " =  × 1".
    m_factorText = new QLineEdit(QStringLiteral("1"));
    m_factorText->setObjectName(QStringLiteral("ed_Factor"));
    auto *up = new QToolButton;
    up->setObjectName(QStringLiteral("sbt_Up"));
    up->setArrowType(Qt::UpArrow);
    auto *down = new QToolButton;
    down->setObjectName(QStringLiteral("sbt_Down"));
    down->setArrowType(Qt::DownArrow);
    // Each arrow goes through step, which parses the current text and rewrites it; textChanged
    // then refreshes the formula.
    connect(up, &QToolButton::clicked, this, [this] { step(1); });
    connect(down, &QToolButton::clicked, this, [this] { step(-1); });
    auto *factorRow = new QHBoxLayout;
    factorRow->addWidget(m_factorText, 1);
    factorRow->addWidget(up);
    factorRow->addWidget(down);

    m_formula = new QLabel;
    m_formula->setObjectName(QStringLiteral("lbl_Formula"));
    m_formula->setAlignment(Qt::AlignCenter);
    QFont big = m_formula->font();
    // Enlarges the formula by 1.3 times the dialog's font size; for example, 9 pt becomes 11.7 pt.
    big.setPointSizeF(big.pointSizeF() * 1.3);
    big.setBold(true);
    m_formula->setFont(big);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("改变价格"), m_target);
    form->addRow(QStringLiteral("基准价格"), m_base);
    form->addRow(QStringLiteral("系数"), factorRow);
    auto *ok = new QPushButton(QStringLiteral("确定"));
    ok->setObjectName(QStringLiteral("sbt_Ok"));
    ok->setDefault(true);
    auto *close = new QPushButton(QStringLiteral("关闭"));
    close->setObjectName(QStringLiteral("sbt_Close"));
    connect(ok, &QPushButton::clicked, this, &TFBaseSetPrice::sbt_OkClick);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_formula);
    layout->addLayout(buttons);

    connect(m_target, &QComboBox::currentTextChanged, this, &TFBaseSetPrice::showFormula);
    connect(m_base, &QComboBox::currentTextChanged, this, &TFBaseSetPrice::showFormula);
    connect(m_factorText, &QLineEdit::textChanged, this, &TFBaseSetPrice::showFormula);
    // Called once directly, because no change signal has fired yet to fill the label.
    showFormula();
    resize(340, 200);
}

QString TFBaseSetPrice::targetName() const
{
    return m_target->currentText();
}

QString TFBaseSetPrice::baseName() const
{
    return m_base->currentText();
}

void TFBaseSetPrice::step(int by)
{
    // The arrows step by whole units and stop at 0.
    const Money current = Money::parse(m_factorText->text()).value_or(Money());
    const Money next = current + Money::fromUnits(by * Money::Scale);
    // For example, "2.5" with ↓ gives 1.5, while "0.4" with ↓ gives -0.6 and is shown as zero.
    m_factorText->setText((next < Money() ? Money() : next).toPlainString());
}

void TFBaseSetPrice::showFormula()
{
    // Uses the raw texts, so an unparseable factor still shows in the formula until OK rejects it.
    m_formula->setText(QStringLiteral("%1 = %2 × %3").arg(m_target->currentText(), m_base->currentText(), m_factorText->text()));
}

void TFBaseSetPrice::sbt_OkClick()
{
    const QString text = m_factorText->text().trimmed();
    // The factor is checked after trimming, so text made only of spaces counts as empty.
    if (m_target->currentIndex() < 0 || m_base->currentIndex() < 0 || text.isEmpty()) {
        showFieldError(this, QStringLiteral("请输入完成信息！"));
        return;
    }
    // A price is never negative, so neither is its factor.
    const std::optional<Money> factor = Money::parse(text);
    // Zero is accepted. "1.2" passes, while "-1" or "x" reports the error at the factor field and
    // leaves m_factor unchanged.
    if (!factor || *factor < Money()) {
        showFieldError(this, QStringLiteral("请输入数字系数"), m_factorText);
        return;
    }
    // m_factor changes only here, right before accept.
    m_factor = *factor;
    accept();
}
