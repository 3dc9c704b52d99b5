/*
 * Edits the shared scale settings on one page and the user PLU layout, kept in a separate format
 * database, on another. The constructor opens both sources and keeps any error until the first
 * show. The layout page's tab is shown only while the scale type is the user-defined one; a change
 * of type, or a reset of the settings rows, re-runs that choice. Save acts only on the page shown,
 * while closing asks once about both and saves each in turn. The test export hands all fresh goods
 * and the layout as it stands on the page to TFBaseDZCOut.
 */
#include "Ubasedzcset.h"

#include "Ubasedzcout.h"
#include "scalefieldpanels.h"

#include "services/scales/scaleformatdatabase.h"
#include "services/scales/scalesettingsbook.h"

#include "framework/commandbar.h"
#include "framework/fieldpanel.h"

#include "core/database.h"
#include "core/scales/scalesettings.h"
#include "host/hostservices.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace pk;

namespace {

const QString Saved = QStringLiteral("保存设置成功！");

// A barcode position: up to four digits.
void acceptPositions(QLineEdit *edit)
{
    // Positions are limited to 0 through 9999, and the length limit keeps the text to four
    // characters as well.
    edit->setValidator(new QIntValidator(0, 9999, edit));
    edit->setMaxLength(4);
}

} // namespace

TFBaseDZCSet::TFBaseDZCSet(QWidget *parent)
    : TFBaseCom(parent)
    , m_settings(host().DBCon())
{
    setWindowTitle(QStringLiteral("电子称设置"));
    m_settings.setObjectName(QStringLiteral("Query"));
    try {
        ScaleSettingsBook(host().DBCon()).open(m_settings);
    } catch (const DbError &e) {
        // The error is only recorded here, because the form is not yet on screen; showEvent shows
        // it.
        m_openingError = userMessage(e);
    }
    // Opening can fail without an exception. Its message is used only if the settings gave no
    // error, while a DbError from reading the layout rows overwrites any earlier message.
    ScaleFormatDatabase::Opening opening = ScaleFormatDatabase::openIn(host().asSysPath());
    if (opening.database) {
        m_format = std::move(opening.database);
        // Both datasets use the format database's own connection, not the shared one used by the
        // settings.
        m_fields = std::make_unique<Dataset>(m_format->db());
        m_name = std::make_unique<Dataset>(m_format->db());
        try {
            m_format->openFields(*m_fields);
            m_format->openName(*m_name);
        } catch (const DbError &e) {
            m_openingError = userMessage(e);
        }
    } else if (m_openingError.isEmpty()) {
        m_openingError = opening.message;
    }

    m_pages = new QTabWidget;
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    // The pages are built only after the datasets exist, because buildFormatPage decides from
    // m_name whether the layout page can be used.
    m_settingsPage = buildSettingsPage();
    m_formatPage = buildFormatPage();
    m_pages->addTab(m_settingsPage, QStringLiteral("选择格式"));
    m_pages->addTab(m_formatPage, QStringLiteral("【格式定义】"));

    auto *layout = new QVBoxLayout(this);
    CommandBar commands = CommandBar::atTop(this, layout);
    commands.add({QStringLiteral("保存"), QStringLiteral("保存电子称设置"), QStringLiteral("保存"), QStringLiteral("Save"), right::Save,
                  commandkey::Save, QStyle::SP_DialogSaveButton},
                 [this] { sbt_SaveClick(); });
    addOutputCommands(commands, {.quit = [this] { sbt_QuitClick(); }});
    layout->addWidget(m_pages, 1);
    resize(760, 620);

    // The layout's page goes with the type at once.
    connect(&m_settings, &Dataset::fieldChanged, this, [this](int field) {
        if (field == m_settings.fieldIndex(u"DZC"))
            showFormatPage();
    });
    connect(&m_settings, &Dataset::viewReset, this, &TFBaseDZCSet::showFormatPage);
    // Called once at the start, so the tab already matches the stored type before any change
    // arrives.
    showFormatPage();
}

TFBaseDZCSet::~TFBaseDZCSet() = default;

QWidget *TFBaseDZCSet::buildSettingsPage()
{
    auto *panel = new FieldPanel(&m_settings);
    DBComboBox *type = panel->addCombo(QStringLiteral("电子称类型"), QStringLiteral("DZC"), ScaleSettings::ScaleTypes);
    type->setObjectName(QStringLiteral("com_DZC"));
    // Not editable, so the type and the barcode kind can only be one of the listed values.
    type->setEditable(false);
    type->setMaximumWidth(200);
    DBComboBox *kind = panel->addCombo(QStringLiteral("称重码类型"), QStringLiteral("DZCCode"),
                                       {ScaleSettings::AmountBarcode, ScaleSettings::QuantityBarcode});
    kind->setObjectName(QStringLiteral("com_DZCCode"));
    kind->setEditable(false);
    kind->setMaximumWidth(200);
    DBEdit *prefix = panel->addEdit(QStringLiteral("商品编码前缀"), QStringLiteral("Prex"));
    prefix->setObjectName(QStringLiteral("edt_Prex"));
    prefix->setFixedWidth(60);
    DBEdit *length = panel->addEdit(QStringLiteral("商品编码位数(含前缀)"), QStringLiteral("iLen"));
    length->setObjectName(QStringLiteral("edt_iLen"));
    length->setFixedWidth(60);
    acceptPositions(length);

    // "从 … 到": the first and the last position of the goods code, then of the amount.
    const std::pair<QString, std::pair<const char *, const char *>> ranges[] = {
        {QStringLiteral("商品编号位"), {"GBegin", "GEnd"}}, {QStringLiteral("金额/重量位"), {"JSBegin", "JSEnd"}}};
    // Builds two form rows, one per column pair. For the first pair, edt_GBegin and edt_GEnd sit
    // side by side with "到" between them, under the caption "商品编号位从".
    for (const auto &[caption, columns] : ranges) {
        auto *from = new DBEdit(&m_settings, QString::fromLatin1(columns.first));
        auto *to = new DBEdit(&m_settings, QString::fromLatin1(columns.second));
        from->setObjectName(QStringLiteral("edt_") + QString::fromLatin1(columns.first));
        to->setObjectName(QStringLiteral("edt_") + QString::fromLatin1(columns.second));
        from->setToolTip(caption + QStringLiteral("从"));
        to->setToolTip(caption + QStringLiteral("到"));
        for (QLineEdit *edit : {static_cast<QLineEdit *>(from), static_cast<QLineEdit *>(to)}) {
            acceptPositions(edit);
            edit->setFixedWidth(60);
        }
        auto *row = new QHBoxLayout;
        row->addWidget(from);
        row->addWidget(new QLabel(QStringLiteral("到")));
        row->addWidget(to);
        row->addStretch();
        auto *label = new QLabel(caption + QStringLiteral("从"));
        // The buddy is the "from" edit, so the label's shortcut focuses the first position of the
        // pair.
        label->setBuddy(from);
        panel->formOf(nullptr)->addRow(label, row);
    }
    panel->addNote(QStringLiteral("例如:称重码规则: 1-7商品编码 8-12 金额/重量 ，金额都是两位小数"));
    return panel;
}

QWidget *TFBaseDZCSet::buildFormatPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *fields = new ScaleFieldPanels;
    layout->addWidget(fields, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("格式名称")));
    QPushButton *test = formButton(QStringLiteral("测试导出"), QStringLiteral("sbt_Test"));
    connect(test, &QPushButton::clicked, this, [this] {
        if (allowed(right::Export))
            sbt_TestClick();
    });
    // Only m_name is checked, because both datasets are created together in the constructor.
    if (m_name && m_name->isOpen()) {
        fields->setFields(m_fields.get());
        auto *name = new DBEdit(m_name.get(), QStringLiteral("Title"));
        name->setObjectName(QStringLiteral("edt_Title"));
        name->setToolTip(QStringLiteral("格式名称"));
        bottom->addWidget(name, 1);
    } else {
        // Without its file the layout can be neither shown nor used.
        page->setEnabled(false);
        bottom->addStretch(1);
    }
    bottom->addWidget(test);
    layout->addLayout(bottom);
    return page;
}

void TFBaseDZCSet::showFormatPage()
{
    // An empty or unopened settings set counts as not user-defined, so the layout tab is hidden.
    const bool userDefined = m_settings.isOpen() && !m_settings.isEmpty() && m_settings.value(u"DZC").toString() == ScaleSettings::UserDefinedType;
    // The page is moved off the layout before its tab is hidden. Save picks what to write from the
    // current page, so otherwise it could keep saving a layout that can no longer be seen.
    if (!userDefined && m_pages->currentWidget() == m_formatPage)
        m_pages->setCurrentWidget(m_settingsPage);
    m_pages->setTabVisible(m_pages->indexOf(m_formatPage), userDefined);
}

void TFBaseDZCSet::showEvent(QShowEvent *event)
{
    TFBaseCom::showEvent(event);
    if (m_opened)
        return;
    m_opened = true;
    if (!m_openingError.isEmpty())
        showFieldError(this, m_openingError);
}

bool TFBaseDZCSet::settingsPending() const
{
    // Pending changes are checked through m_settingsDocument, which tracks m_settings, and only
    // while m_settings is open.
    return m_settings.isOpen() && m_settingsDocument.hasPendingChanges();
}

bool TFBaseDZCSet::formatPending() const
{
    // Pending when either dataset holds cached updates. If the format database could not be
    // opened, nothing is ever pending here.
    return m_fields && m_name && (m_fields->hasCachedUpdates() || m_name->hasCachedUpdates());
}

TFBaseDZCSet::Saving TFBaseDZCSet::saveSettings()
{
    if (!settingsPending())
        return Saving::NothingPending;
    std::optional<ScaleSettingsBook::Refusal> refusal;
    try {
        // A false result from retrying is reported as a refusal without a further message here. A
        // DbError gets the save-error dialog instead.
        if (!retrying([this, &refusal] { refusal = ScaleSettingsBook(host().DBCon()).save(m_settings); }))
            return Saving::Refused;
    } catch (const DbError &e) {
        showSaveError(this, e);
        return Saving::Refused;
    }
    if (refusal) {
        const QList<DBEdit *> edits = findChildren<DBEdit *>();
        // The refusal names a column, and the error is shown on the DBEdit bound to that column.
        // If no DBEdit is bound to it, the error is shown with no field focused.
        const auto field = std::find_if(edits.begin(), edits.end(), [&](DBEdit *e) { return e->link()->field() == refusal->column; });
        showFieldError(this, refusal->message, field == edits.end() ? nullptr : *field, QStringLiteral("提示"));
        return Saving::Refused;
    }
    return Saving::Saved;
}

TFBaseDZCSet::Saving TFBaseDZCSet::saveFormat()
{
    if (!formatPending())
        return Saving::NothingPending;
    try {
        m_format->save(*m_fields, *m_name);
    } catch (const DbError &e) {
        showSaveError(this, e);
        return Saving::Refused;
    }
    return Saving::Saved;
}

bool TFBaseDZCSet::sbt_SaveClick()
{
    // Only the page on screen is saved, so changes on the other page stay pending until that page
    // is shown or the form closes.
    const Saving saving = m_pages->currentWidget() == m_formatPage ? saveFormat() : saveSettings();
    if (saving == Saving::Saved)
        host().showMessage(Saved, QStringLiteral("提示"), MessageIcon::Information, this);
    // Nothing pending counts as success, so the caller is told false only when a save was refused.
    return saving != Saving::Refused;
}

void TFBaseDZCSet::sbt_TestClick()
{
    if (!m_fields)
        return;
    Dataset goods(host().DBCon());
    try {
        // The goods are read fresh from the shared connection, limited to the FreshGoodsClass
        // group and ordered by G_ID.
        goods.open(QStringLiteral("SELECT * FROM B_Goods WHERE GG_ID = ? ORDER BY G_ID"), {FreshGoodsClass});
    } catch (const DbError &e) {
        showFieldError(this, userMessage(e));
        return;
    }
    // The layout as it stands on the page, saved or not: that is what is being tried out.
    auto out = std::make_unique<TFBaseDZCOut>();
    out->setRights(rights());
    // The dataset lives on this method's stack. That is fine only because exec blocks until the
    // export window closes.
    out->setGoods(&goods);
    out->setLayout(ScaleFormatDatabase::layoutOf(*m_fields, *m_name));
    out->setWindowModality(Qt::ApplicationModal);
    out->exec();
}

void TFBaseDZCSet::sbt_QuitClick()
{
    close();
}

bool TFBaseDZCSet::closingSteps()
{
    if (!settingsPending() && !formatPending())
        return true;
    // Answering no throws away the changes in both parts before closing. Layout updates are
    // cancelled only when both of its datasets are open.
    if (!host().askYesNo(Document::UnsavedQuestion, QStringLiteral("提示"), MessageIcon::Question, this)) {
        if (m_settings.isOpen())
            m_settingsDocument.cancel();
        if (m_fields && m_fields->isOpen() && m_name->isOpen()) {
            m_fields->cancelUpdates();
            m_name->cancelUpdates();
        }
        return true;
    }
    // A refused save keeps the form open with the changes on screen.
    if (saveSettings() == Saving::Refused || saveFormat() == Saving::Refused)
        return false;
    // The message follows once neither part was refused, even when only one of them had anything
    // to save.
    host().showMessage(Saved, QStringLiteral("提示"), MessageIcon::Information, this);
    return true;
}
