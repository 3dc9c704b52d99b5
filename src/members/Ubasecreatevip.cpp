/*
 * A form that builds a batch of member cards in a dataset and saves them in one step. The inputs
 * describe the card numbers (prefix, first number, count, two optional exclusions) and the values
 * every card shares; numbersOf turns the number inputs into a list or a refusal, and
 * MemberBook::addGenerated puts the cards into m_cards, which the grid shows. Single cards can be
 * deleted before Save hands the whole dataset to MemberBook::saveGenerated, whose result names an
 * existing card number when it did not save. The card kind decides which of discount, face value
 * and uses are shown.
 */
#include "Ubasecreatevip.h"

#include "services/members/memberbook.h"

#include "core/database.h"
#include "core/treetable.h"
#include "framework/dbgrid.h"
#include "framework/fieldpanel.h"
#include "host/hostservices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace pk;

namespace {

// A hint becomes both tooltip and placeholder; an empty hint sets neither, leaving place() to use
// the caption as tooltip.
QLineEdit *edit(const QString &name, const QString &text, const QString &hint = {})
{
    auto *e = new QLineEdit(text);
    e->setObjectName(name);
    if (!hint.isEmpty()) {
        e->setToolTip(hint);
        e->setPlaceholderText(hint);
    }
    return e;
}

} // namespace

TFBaseCreateVIP::TFBaseCreateVIP(QWidget *parent)
    : TFBaseCom(parent)
    , m_cards(host().DBCon())
{
    setWindowTitle(QStringLiteral("批量生成会员卡"));
    m_cards.setObjectName(QStringLiteral("Query"));
    resize(860, 560);

    m_kind = new QComboBox;
    m_kind->setObjectName(QStringLiteral("com_VType"));
    m_kind->addItems(cardkind::All);
    m_state = new QComboBox;
    m_state->setObjectName(QStringLiteral("com_UseState"));
    m_state->addItems(cardstate::All);
    // Both dates start from the host's clock: issued today, expiring one year later.
    const QDate today = host().now().date();
    m_beginDate = new QDateEdit(today);
    m_beginDate->setObjectName(QStringLiteral("edt_BeginDate"));
    m_beginDate->setCalendarPopup(true);
    m_endDate = new QDateEdit(today.addYears(1));
    m_endDate->setObjectName(QStringLiteral("edt_EndDate"));
    m_endDate->setCalendarPopup(true);
    for (QDateEdit *date : {m_beginDate, m_endDate})
        date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // Start values: 100 cards, prefix 889, first number 0001, discount 1, face value 0, 0 uses.
    m_count = edit(QStringLiteral("edt_Count"), QStringLiteral("100"));
    m_prefix = edit(QStringLiteral("edt_Prefix"), QStringLiteral("889"));
    m_firstNumber = edit(QStringLiteral("edt_First"), QStringLiteral("0001"));
    m_discount = edit(QStringLiteral("edt_Discount"), QStringLiteral("1"), QStringLiteral("例如：9折 输 0.9"));
    m_faceValue = edit(QStringLiteral("edt_Money"), QStringLiteral("0"));
    m_category = new QComboBox;
    m_category->setObjectName(QStringLiteral("com_VTID"));
    m_uses = edit(QStringLiteral("edt_Times"), QStringLiteral("0"));
    m_exclude = new QCheckBox(QStringLiteral("排除含"));
    m_exclude->setObjectName(QStringLiteral("cb_Exclude"));
    // The exclusion texts matter only while m_exclude is checked; they reach numbersOf trimmed but
    // otherwise as typed.
    m_exclusion1 = edit(QStringLiteral("edt_Exclude1"), QStringLiteral("4"));
    m_exclusion2 = edit(QStringLiteral("edt_Exclude2"), QStringLiteral("7"));
    for (QLineEdit *e : {m_exclusion1, m_exclusion2})
        e->setMaximumWidth(60);

    auto *inputs = new QGroupBox(QStringLiteral("生成条件"));
    auto *grid = new QGridLayout(inputs);
    // Puts a caption and its field in one row at grid columns 2*column and 2*column+1; a field
    // that already has a tooltip keeps it, any other gets the caption. kindChanged finds captions
    // by this placement, one column left of the field.
    auto place = [grid](int row, int column, const QString &caption, QWidget *field) {
        auto *label = new QLabel(caption);
        label->setBuddy(field);
        field->setToolTip(field->toolTip().isEmpty() ? caption : field->toolTip());
        grid->addWidget(label, row, column * 2, Qt::AlignRight);
        grid->addWidget(field, row, column * 2 + 1);
    };
    place(0, 0, QStringLiteral("卡类型"), m_kind);
    place(0, 1, QStringLiteral("使用状态"), m_state);
    place(0, 2, QStringLiteral("卡分类"), m_category);
    place(1, 0, QStringLiteral("发卡日期"), m_beginDate);
    place(1, 1, QStringLiteral("到期日期"), m_endDate);
    place(1, 2, QStringLiteral("份数"), m_count);
    place(2, 0, QStringLiteral("号码前缀"), m_prefix);
    place(2, 1, QStringLiteral("起始号码"), m_firstNumber);
    auto *exclusions = new QWidget;
    auto *exclusionRow = new QHBoxLayout(exclusions);
    exclusionRow->setContentsMargins(0, 0, 0, 0);
    exclusionRow->addWidget(m_exclusion1);
    exclusionRow->addWidget(m_exclusion2);
    exclusionRow->addStretch();
    // The exclusion checkbox stands in the caption slot, grid column 4, with both exclusion edits
    // together in column 5.
    grid->addWidget(m_exclude, 2, 4, Qt::AlignRight);
    grid->addWidget(exclusions, 2, 5);
    place(3, 0, QStringLiteral("折扣"), m_discount);
    place(3, 1, QStringLiteral("面值"), m_faceValue);
    place(3, 2, QStringLiteral("次数"), m_uses);
    // Field columns 1, 3 and 5 share the spare width; caption columns keep their natural size.
    for (int c = 1; c < 6; c += 2)
        grid->setColumnStretch(c, 1);

    m_grid = new DBGrid;
    m_grid->setObjectName(QStringLiteral("db_Cards"));
    m_grid->setDataset(&m_cards);

    QPushButton *create = formButton(QStringLiteral("生成"), QStringLiteral("sbt_Create"));
    QPushButton *remove = formButton(QStringLiteral("删除"), QStringLiteral("sbt_Delete"));
    QPushButton *save = formButton(QStringLiteral("保存"), QStringLiteral("sbt_Save"));
    QPushButton *close = formButton(QStringLiteral("关闭"), QStringLiteral("sbt_Close"));
    connect(create, &QPushButton::clicked, this, &TFBaseCreateVIP::sbt_CreateClick);
    connect(remove, &QPushButton::clicked, this, &TFBaseCreateVIP::sbt_DeleteClick);
    // Each Save click is checked against the save right; Create and Delete have no such check
    // here.
    connect(save, &QPushButton::clicked, this, [this] {
        if (allowed(right::Save))
            sbt_SaveClick();
    });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(create);
    buttons->addWidget(remove);
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(close);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(inputs);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);

    // kindChanged is connected and then run once, so the starting kind's fields are shown or
    // hidden from the outset.
    connect(m_kind, &QComboBox::currentIndexChanged, this, &TFBaseCreateVIP::kindChanged);
    kindChanged();
}

// Runs on the first show only: InitControls, the category list from P_VIPType, then clearCards;
// later shows do nothing more. A database error is shown to the user and leaves the form open.
void TFBaseCreateVIP::showEvent(QShowEvent *event)
{
    TFBaseCom::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    InitControls();
    try {
        // The leading empty item has no data, so sbt_CreateClick refuses until a real category is
        // chosen.
        m_category->addItem(QString());
        for (const CategoryNode &node : TreeTable::nodes(host().DBCon(), QStringLiteral("P_VIPType"), QStringLiteral("VTID"), {{QStringLiteral("Name")}}))
            m_category->addItem(node.code + u' ' + node.caption, node.code);
        clearCards();
    } catch (const DbError &e) {
        showFieldError(this, userMessage(e));
    }
}

// On every kind change, discount, face value and uses go back to 1, 0 and 0. Discount is then
// shown for any kind but Member, face value only for StoredValue and uses only for LimitedUses.
void TFBaseCreateVIP::kindChanged()
{
    const QString kind = m_kind->currentText();
    m_faceValue->setText(QStringLiteral("0"));
    m_discount->setText(QStringLiteral("1"));
    m_uses->setText(QStringLiteral("0"));
    const bool discount = kind != cardkind::Member;
    const bool faceValue = kind == cardkind::StoredValue;
    const bool uses = kind == cardkind::LimitedUses;
    const std::pair<QWidget *, bool> fields[] = {{m_discount, discount}, {m_faceValue, faceValue}, {m_uses, uses}};
    for (const auto &[field, shown] : fields) {
        field->setVisible(shown);
        // The caption is the widget one grid column to the left of the field, where place() put
        // it, and is hidden or shown along with the field.
        if (auto *label = qobject_cast<QGridLayout *>(field->parentWidget()->layout())) {
            const int index = label->indexOf(field);
            int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
            label->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
            if (QLayoutItem *caption = label->itemAtPosition(row, column - 1); caption && caption->widget())
                caption->widget()->setVisible(shown);
        }
    }
}

// Reopens m_cards through MemberBook::openGenerated and sets the grid's nine columns, giving the
// face value the host's money format. Called on first show, before each batch is built and after a
// successful save.
void TFBaseCreateVIP::clearCards()
{
    MemberBook::openGenerated(m_cards);
    m_grid->setColumns({{QStringLiteral("VType"), QStringLiteral("卡类型"), 70},
                        {QStringLiteral("VIP"), QStringLiteral("卡号"), 120},
                        {QStringLiteral("UseState"), QStringLiteral("使用状态"), 70},
                        {QStringLiteral("Times"), QStringLiteral("次数"), 50},
                        {QStringLiteral("YMoney"), QStringLiteral("面值"), 80, true, host().asDitFormat()},
                        {QStringLiteral("DisCountNum"), QStringLiteral("折扣"), 60},
                        {QStringLiteral("BeginDate"), QStringLiteral("开始日期"), 90},
                        {QStringLiteral("EndDate"), QStringLiteral("到期日期"), 90},
                        {QStringLiteral("CardNo"), QStringLiteral("证件号"), 120}});
}

// The grid is reset before any input is read, so it stays reset even when an input is refused.
// Checks then stop at the first bad input, with a message on that field.
void TFBaseCreateVIP::sbt_CreateClick()
{
    const QString category = m_category->currentData().toString();
    if (category.isEmpty()) {
        host().showMessage(QStringLiteral("请选择卡分类内容"), QStringLiteral("提示"), MessageIcon::Information, this);
        return;
    }
    try {
        clearCards();
    } catch (const DbError &e) {
        showFieldError(this, userMessage(e));
        return;
    }
    CardBatch batch;
    batch.kind = m_kind->currentText();
    batch.state = m_state->currentText();
    // Both dates are taken at the start of their day.
    batch.beginDate = m_beginDate->date().startOfDay();
    batch.endDate = m_endDate->date().startOfDay();
    batch.category = category;
    const std::optional<Money> discount = Money::parse(m_discount->text());
    if (!discount) {
        showFieldError(this, QStringLiteral("请输入正确的折扣！"), m_discount);
        return;
    }
    batch.discount = *discount;
    bool whole = false;
    // Face value must parse as a whole number no greater than 1,000,000,000; text such as 12.5
    // fails toLongLong and is refused. It is then scaled by Money::Scale into money units.
    const qint64 faceValue = m_faceValue->text().trimmed().toLongLong(&whole);
    if (!whole || faceValue > 1'000'000'000) {
        showFieldError(this, QStringLiteral("面值只能是整数！"), m_faceValue);
        return;
    }
    batch.faceValue = Money::fromUnits(faceValue * Money::Scale);
    bool usesOk = false;
    batch.uses = m_uses->text().trimmed().toInt(&usesOk);
    if (!usesOk) {
        showFieldError(this, QStringLiteral("次数只能是整数！"), m_uses);
        return;
    }
    bool countOk = false;
    NumberRun run;
    run.prefix = m_prefix->text().trimmed();
    run.firstNumber = m_firstNumber->text().trimmed();
    // A count that does not parse goes on as 0, leaving numbersOf to judge it.
    run.count = m_count->text().trimmed().toLongLong(&countOk);
    run.exclude = m_exclude->isChecked();
    run.exclusion1 = m_exclusion1->text().trimmed();
    run.exclusion2 = m_exclusion2->text().trimmed();
    if (!countOk)
        run.count = 0;
    const NumberRunResult numbers = numbersOf(run);
    // numbersOf reports a problem as refusal text, shown without a field to focus.
    if (!numbers.refusal.isEmpty()) {
        showFieldError(this, numbers.refusal);
        return;
    }
    // addGenerated receives the number list with the values shared by the batch; the cursor then
    // goes to the first card.
    MemberBook::addGenerated(m_cards, numbers.numbers, batch);
    m_cards.first();
}

void TFBaseCreateVIP::sbt_DeleteClick()
{
    // With no open set or no current row, the click does nothing.
    if (m_cards.isOpen() && m_cards.currentRow() >= 0)
        m_cards.deleteCurrent();
}

// An empty or closed set is not saved. A database error and a reported existing number both end
// with the same hint, the latter also naming the number. Success resets the grid, writes a log
// entry and reports it.
void TFBaseCreateVIP::sbt_SaveClick()
{
    if (!m_cards.isOpen() || m_cards.isEmpty())
        return;
    HostServices &h = host();
    const QString refused = QStringLiteral("保存出错，检查是否已经有存在的卡号！");
    MemberBook::SaveResult result;
    try {
        // The whole dataset is saved with the operator name and the host's time.
        result = MemberBook(h.DBCon()).saveGenerated(m_cards, {h.operatorName(), h.now()});
    } catch (const DbError &) {
        showFieldError(this, refused);
        return;
    }
    if (!result.saved) {
        showFieldError(this, refused + QStringLiteral("\n卡号 %1 已经存在。").arg(result.existingNumber));
        return;
    }
    clearCards();
    h.WriteLog(formClass(), 3);
    h.showMessage(QStringLiteral("保存数据成功！"), QStringLiteral("提示"), MessageIcon::Information, this);
}
