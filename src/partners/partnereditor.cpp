/*
 * Implements the shared client and vendor editor, driven by a PartnerKind for its table, columns
 * and messages. The constructor binds the record and keeps the pinyin code in step with the short
 * name, and OpenData loads the table and the lookup lists. Panels made through addPanel are
 * remembered, so fieldOf can find widgets by column for the save checks. Saving runs the
 * required-field, duplicate-name and type checks in that order before the base save.
 */
#include "partnereditor.h"

#include "core/database.h"
#include "core/money.h"
#include "core/pinyin.h"
#include "host/hostservices.h"

PartnerEditor::PartnerEditor(const PartnerKind &kind, const QString &title, QWidget *parent)
    : TFBaseInf(parent)
    , m_kind(kind)
{
    setRecord(kind.table, kind.codeColumn, title);
    setAskOnClose(true);
    setReportData(&m_query);
    // The pinyin code follows the short name while the record is being edited.
    connect(&m_query, &pk::Dataset::fieldChanged, this, [this](int field) {
        // Writing CVJP fires fieldChanged again, but CVJP is not the name column, so the handler
        // does not recurse.
        if (m_query.isEditing() && m_query.fieldName(field).compare(m_kind.nameColumn, Qt::CaseInsensitive) == 0)
            m_query.setValue(u"CVJP", pk::pinyinInitials(m_query.value(field).toString()));
    });
}

void PartnerEditor::OpenData()
{
    try {
        openRecord(QStringLiteral("SELECT * FROM %1").arg(pk::host().DBCon().quote(m_kind.table)));
    } catch (const pk::DbError &e) {
        showFieldError(this, pk::userMessage(e));
    }
    // The lookup lists load even when opening the table failed.
    loadLookupLists();
}

void PartnerEditor::QueryNewRecord()
{
    TFBaseInf::QueryNewRecord();
    // The list's grouping gives the new partner its type, area or salesman ("%": none).
    if (!presetColumn().isEmpty() && !presetValue().isEmpty() && presetValue() != u"%" && m_query.hasField(presetColumn()))
        m_query.setValue(presetColumn(), presetValue());
}

FieldPanel *PartnerEditor::addPanel(QWidget *parent)
{
    FieldPanel *panel = TFBaseInf::addPanel(parent);
    m_panels << panel;
    return panel;
}

QWidget *PartnerEditor::fieldOf(const QString &column) const
{
    // Panels are searched in creation order. The first panel that binds the column wins, and null
    // means no panel binds it.
    for (FieldPanel *panel : m_panels) {
        if (QWidget *field = panel->field(column))
            return field;
    }
    return nullptr;
}

DBCheckBox *PartnerEditor::addStopBox(FieldPanel *panel, const QString &caption)
{
    DBCheckBox *stop = panel->addCheck(caption, m_kind.stopColumn);
    connect(stop, &QCheckBox::clicked, this, [this, stop](bool checked) {
        if (!checked)
            return;
        for (const QString &column : m_kind.suspendGuards) {
            // A null or unreadable amount does not block the tick. For example, a C_BeforePay of
            // 50.00 refuses the tick, unticks the box and writes 0 to the stop column.
            const std::optional<pk::Money> amount = pk::Money::fromVariant(m_query.value(column));
            if (amount && !amount->isZero()) {
                showFieldError(this, m_kind.cannotSuspend);
                stop->setChecked(false);
                m_query.setValue(m_kind.stopColumn, 0);
                return;
            }
        }
    });
    return stop;
}

void PartnerEditor::addAmount(FieldPanel *panel, const QString &label, const QString &column, bool readOnly)
{
    DBNumberEdit *amount = panel->addNumber(label, column);
    amount->setReadOnly(readOnly);
}

bool PartnerEditor::pm_SaveClick()
{
    pk::HostServices &host = pk::host();
    // With nothing open or no current row there is nothing to check, and the save counts as done.
    if (!m_query.isOpen() || m_query.currentRow() < 0)
        return true;
    // Required: the code, then the name, each named by its label.
    for (const QString &column : {m_kind.codeColumn, m_kind.nameColumn}) {
        QWidget *field = fieldOf(column);
        // A column without a bound widget is not checked here.
        if (field && FieldPanel::fieldText(field).trimmed().isEmpty()) {
            showFieldError(this, field->toolTip() + QStringLiteral("的值不能为空！"), field);
            return false;
        }
    }
    const QString name = m_query.value(m_kind.nameColumn).toString().trimmed();
    // The duplicate-name check runs only while Aut_ID is null, so renaming a record that has an
    // Aut_ID is not checked. The name is trimmed before the check.
    if (m_query.value(u"Aut_ID").isNull() && host.checkExist(m_kind.table, m_kind.nameColumn, name, m_kind.nameCaption, 0))
        return false;
    if (m_query.value(u"TypeID").toString().trimmed().isEmpty()) {
        showFieldError(this, m_kind.typeMissing);
        return false;
    }
    return TFBaseInf::pm_SaveClick();
}
