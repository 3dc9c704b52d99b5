/*
 * Edits one asset card in F_Capital through TFBaseInf's m_query, laid out as a basic page and a
 * depreciation page built from field panels. Dataset signals keep two things in step with the
 * current row: which of the month or workload rows show, by depreciation method, and the red stop
 * mark. Leaving the expected-life field while editing recomputes the monthly rate and amount
 * through AssetDepreciation. A save first checks the marked required edits and then five fields
 * that must not be empty, before TFBaseInf saves.
 */
#include "Ubaseinfcapital.h"

#include "services/assets/assetdepreciation.h"

#include "core/database.h"
#include "core/money.h"
#include "host/hostservices.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>

using namespace pk;

TFBaseInfCapital::TFBaseInfCapital(QWidget *parent)
    : TFBaseInf(parent)
{
    setWindowTitle(QStringLiteral("资产资料"));
    setRecord(QStringLiteral("F_Capital"), QStringLiteral("C_CardID"), QStringLiteral("资产资料"));
    setAskOnClose(true);
    setReportData(&m_query);
    resize(760, 500);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_pages->addTab(buildBasicPage(), QStringLiteral("基本资料"));
    m_pages->addTab(buildDepreciationPage(), QStringLiteral("折旧信息"));
    body()->addWidget(m_pages, 1);

    // currentChanged and viewReset both re-run the method rows and the stop mark, so moving to,
    // reopening or reloading a card sets both.
    connect(&m_query, &Dataset::currentChanged, this, &TFBaseInfCapital::showMethodFields);
    connect(&m_query, &Dataset::viewReset, this, &TFBaseInfCapital::showMethodFields);
    // Only a change to ZJ_ID can change which depreciation rows show.
    connect(&m_query, &Dataset::fieldChanged, this, [this](int field) {
        if (m_query.fieldName(field).compare(u"ZJ_ID", Qt::CaseInsensitive) == 0)
            showMethodFields();
    });
    // The "停用" mark follows the card shown.
    auto showStop = [this] { m_stopMark->setVisible(m_query.isOpen() && m_query.currentRow() >= 0 && m_query.value(u"is_Stop").toInt() == 1); };
    connect(&m_query, &Dataset::currentChanged, this, showStop);
    connect(&m_query, &Dataset::viewReset, this, showStop);
    InitControls();
}

QWidget *TFBaseInfCapital::buildBasicPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet1"));
    FieldPanel *left = addPanel(page);
    FieldPanel *right = addPanel(page);
    for (const auto &[label, column] : {std::pair{"资产卡片编号", "C_CardID"}, {"资产编号", "C_ID"}, {"资产名称", "C_Name"}}) {
        DBEdit *edit = left->addEdit(QString::fromUtf8(label), QString::fromLatin1(column));
        // The three identification edits get Tag 999 and go into m_required, which CheckRequired
        // passes on.
        edit->setProperty("Tag", 999);
        m_required << edit;
    }
    addLookup(left, QStringLiteral("资产类别"), QStringLiteral("CapitalID"), QStringLiteral("SELECT CapitalID, Name FROM F_CapitalType ORDER BY CapitalID"),
              QStringLiteral("TFBaseTreeCapitalType"), QStringLiteral("固定资产类别"));
    left->addEdit(QStringLiteral("资产规格"), QStringLiteral("C_UnitRate"));
    addLookup(left, QStringLiteral("供应商"), QStringLiteral("VendorID"), QStringLiteral("SELECT V_ID, V_Name FROM B_Vendor ORDER BY V_ID"),
              QStringLiteral("TFBaseInfVender"), QStringLiteral("供应商资料"));
    addLookup(left, QStringLiteral("产地"), QStringLiteral("AreaID"), QStringLiteral("SELECT AreaID, Name FROM B_Area ORDER BY AreaID"),
              QStringLiteral("TFBaseTreeArea"), QStringLiteral("地区资料"));

    right->addEdit(QStringLiteral("制造商"), QStringLiteral("C_Producter"));
    addLookup(right, QStringLiteral("增加方式"), QStringLiteral("AddID"), QStringLiteral("SELECT C_ID, Name FROM F_CapitalAddWay ORDER BY C_ID"),
              QStringLiteral("TFBaseDEditCapitalAddWay"), QStringLiteral("资产增加方式"));
    addLookup(right, QStringLiteral("使用状态"), QStringLiteral("U_ID"), QStringLiteral("SELECT U_ID, Name FROM F_CapitalUseState ORDER BY U_ID"),
              QStringLiteral("TFBaseDEditCapitalUseState"), QStringLiteral("资产使用类别"));
    m_bookDate = right->addDate(QStringLiteral("入帐日期"), QStringLiteral("C_IDate"));
    right->addEdit(QStringLiteral("存放地点"), QStringLiteral("C_StoreAddress"));
    right->addMemo(QStringLiteral("备注"), QStringLiteral("Remark"));
    // The stop mark starts hidden; showStop decides its visibility for each row.
    m_stopMark = right->addNote(QStringLiteral("停用"));
    m_stopMark->setObjectName(QStringLiteral("lbl_Stop"));
    m_stopMark->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    m_stopMark->hide();

    auto *columns = new QHBoxLayout(page);
    columns->addWidget(left);
    columns->addWidget(right);
    return page;
}

QWidget *TFBaseInfCapital::buildDepreciationPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet2"));
    FieldPanel *left = addPanel(page);
    FieldPanel *right = addPanel(page);
    m_method = addLookup(left, QStringLiteral("折旧方法"), QStringLiteral("ZJ_ID"), QStringLiteral("SELECT ZJ_ID, Name FROM F_CapitalZJWay ORDER BY ZJ_ID"));
    // The method basis is stored as the chosen item's index: 0 for original value and expected
    // life, 1 for net value and remaining life.
    left->addRadio(QString(), QStringLiteral("ZJWay"), {QStringLiteral("按原值和预计使用期间计提折旧"), QStringLiteral("按净值和剩余使用期间计提折旧")},
                   nullptr, DBRadioGroup::Stores::ItemIndex)
        ->setObjectName(QStringLiteral("rg_ZJWay"));
    m_worth = left->addNumber(QStringLiteral("入帐原值"), QStringLiteral("C_Worth"));
    left->addNumber(QStringLiteral("累计折旧"), QStringLiteral("C_OldWorth"));
    m_net = left->addNumber(QStringLiteral("净值"), QStringLiteral("C_PareWorth"));
    left->addNumber(QStringLiteral("预计净残值率"), QStringLiteral("C_PareWorthRate"));
    m_residual = left->addNumber(QStringLiteral("预计净残值"), QStringLiteral("C_LeaveWorth"));

    m_lifeMonths = right->addNumber(QStringLiteral("预计使用月份"), QStringLiteral("C_UserMonth"));
    // Only finishing an edit of the expected months triggers the estimate; changing the original
    // value alone does not.
    connect(m_lifeMonths, &QLineEdit::editingFinished, this, &TFBaseInfCapital::lifeMonthsLeft);
    // showMethodFields swaps the month rows and the workload rows, and the expected months are
    // among the month rows.
    m_monthFields = {m_lifeMonths, right->addNumber(QStringLiteral("已计提月份"), QStringLiteral("C_JTMonthNum"))};
    m_workloadFields = {right->addNumber(QStringLiteral("预计使用工作量"), QStringLiteral("C_WorkTotal")),
                        right->addNumber(QStringLiteral("已经使用工作量"), QStringLiteral("C_WorkNum")),
                        right->addEdit(QStringLiteral("工作量单位"), QStringLiteral("C_WorkUnit"))};
    right->addNumber(QStringLiteral("月折旧率"), QStringLiteral("C_MonthOldRate"));
    right->addNumber(QStringLiteral("月折旧额"), QStringLiteral("C_MonthOldNum"));
    // The depreciation form is the form layout whose rows showMethodFields hides and shows.
    m_depreciationForm = right->formOf(nullptr);

    auto *columns = new QHBoxLayout(page);
    columns->addWidget(left);
    columns->addWidget(right);
    return page;
}

void TFBaseInfCapital::OpenData()
{
    try {
        // An open failure is shown, yet the lookup lists and method rows are still set up.
        openRecord(QStringLiteral("SELECT * FROM F_Capital"));
    } catch (const DbError &e) {
        showFieldError(this, userMessage(e));
    }
    loadLookupLists();
    showMethodFields();
}

void TFBaseInfCapital::QueryNewRecord()
{
    TFBaseInf::QueryNewRecord();
    // A new card starts with ZJWay, accumulated depreciation, months taken, is_Stop and is_Cite
    // all set to 0.
    for (const char *column : {"ZJWay", "C_OldWorth", "C_JTMonthNum", "is_Stop", "is_Cite"})
        m_query.setValue(QString::fromLatin1(column), 0);
    // The list's grouping gives the new card its category ("%": none).
    if (presetColumn().compare(u"CapitalID", Qt::CaseInsensitive) == 0 && !presetValue().isEmpty() && presetValue() != u"%")
        m_query.setValue(presetColumn(), presetValue());
}

void TFBaseInfCapital::showMethodFields()
{
    // With no open row the month rows show; the workload rows show only for the workload method
    // code.
    const bool workload = m_query.isOpen() && m_query.currentRow() >= 0 && m_query.value(u"ZJ_ID").toString() == AssetDepreciation::WorkloadMethod;
    for (QWidget *field : std::as_const(m_monthFields))
        m_depreciationForm->setRowVisible(field, !workload);
    for (QWidget *field : std::as_const(m_workloadFields))
        m_depreciationForm->setRowVisible(field, workload);
}

void TFBaseInfCapital::lifeMonthsLeft()
{
    // Outside editing, the computed fields are left untouched, so browsing cards never marks them
    // changed.
    if (!m_query.isEditing())
        return;
    // A missing or unreadable original value is taken as an empty Money; when estimate returns
    // nothing, the stored rate and amount keep their old values.
    const std::optional<AssetDepreciation::Estimate> estimate =
        AssetDepreciation::estimate(Money::fromVariant(m_query.value(u"C_Worth")).value_or(Money()), m_query.value(u"C_UserMonth").toInt());
    if (!estimate)
        return;
    m_query.setValue(u"C_MonthOldRate", QVariant::fromValue(estimate->rate));
    m_query.setValue(u"C_MonthOldNum", QVariant::fromValue(estimate->amount));
}

bool TFBaseInfCapital::CheckRequired()
{
    return checkRequiredFields(m_required);
}

bool TFBaseInfCapital::pm_SaveClick()
{
    // With no open card there is nothing to save, and that counts as success.
    if (!m_query.isOpen() || m_query.currentRow() < 0)
        return true;
    // A true result from CheckRequired ends the save as failed, before the empty-field checks run.
    if (CheckRequired())
        return false;
    // The fields are checked in this order, and only the first empty one is reported. Each value
    // is read through the column named by its widget's dataField property, and whitespace-only
    // values count as empty.
    const std::pair<QWidget *, QString> checks[] = {
        {m_bookDate, QStringLiteral("入帐日期不能为空")}, {m_worth, QStringLiteral("入帐原值不能为空")},
        {m_net, QStringLiteral("净值不能为空")},          {m_residual, QStringLiteral("预计净残值不能为空")},
        {m_method, QStringLiteral("折旧方式不能为空")},
    };
    for (const auto &[field, message] : checks) {
        if (m_query.value(field->property("dataField").toString()).toString().trimmed().isEmpty()) {
            // The field's page comes to the front, so that it can take the focus.
            for (int page = 0; page < m_pages->count(); ++page) {
                if (m_pages->widget(page)->isAncestorOf(field))
                    m_pages->setCurrentIndex(page);
            }
            showFieldError(this, message, field);
            return false;
        }
    }
    // Once all checks pass, the base form does the actual save and its result is returned.
    return TFBaseInf::pm_SaveClick();
}
