#pragma once

#include "partnerkind.h"

#include "framework/tfbaseinf.h"

class DBCheckBox;

// The editor of one client or vendor. Both are built alike: the short name gives the
// pinyin code, a new record's name must not be taken, the type is required, and a partner
// with amounts still open cannot be suspended. Unsaved changes are asked about on closing.
class PartnerEditor : public TFBaseInf
{
    Q_OBJECT

public:
    PartnerEditor(const PartnerKind &kind, const QString &title, QWidget *parent = nullptr);

    void OpenData() override;

public Q_SLOTS:
    bool pm_SaveClick() override;

protected:
    void QueryNewRecord() override;

    // The suspension box, guarded by the open amounts.
    DBCheckBox *addStopBox(FieldPanel *panel, const QString &caption);
    // Read-only amounts maintained by the documents.
    void addAmount(FieldPanel *panel, const QString &label, const QString &column, bool readOnly);

    const PartnerKind &kind() const { return m_kind; }
    FieldPanel *addPanel(QWidget *parent = nullptr);
    QWidget *fieldOf(const QString &column) const;

private:
    const PartnerKind &m_kind;
    QList<FieldPanel *> m_panels;
};
