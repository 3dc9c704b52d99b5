#pragma once

#include "framework/tfbasecom.h"

#include "core/dataset.h"
#include "core/document.h"

#include <memory>

class DBComboBox;
class QTabWidget;

namespace pk {
class ScaleFormatDatabase;
}

// "电子称设置": the scale settings every PC shares (page "选择格式": the scale type, the
// weighing barcode's kind and positions, the code prefix and length) and this PC's own PLU
// layout (page "【格式定义】", shown while the type is "自定义"), with a test export of
// every fresh goods item in that layout.
class TFBaseDZCSet : public TFBaseCom
{
    Q_OBJECT

public:
    explicit TFBaseDZCSet(QWidget *parent = nullptr);
    ~TFBaseDZCSet() override;

    pk::Dataset *settings() { return &m_settings; }
    // The layout's field rows and name; null when the format database could not be opened.
    pk::Dataset *formatFields() { return m_fields.get(); }
    pk::Dataset *formatName() { return m_name.get(); }

public Q_SLOTS:
    // Saves the page shown; true when nothing of it is left unsaved.
    bool sbt_SaveClick();
    void sbt_TestClick();
    void sbt_QuitClick();

protected:
    void showEvent(QShowEvent *event) override;
    // Unsaved settings or layout asked about once.
    bool closingSteps() override;

private:
    QWidget *buildSettingsPage();
    QWidget *buildFormatPage();
    void showFormatPage();
    bool settingsPending() const;
    bool formatPending() const;
    // Each writes its changes and reports a refusal itself.
    enum class Saving { NothingPending, Saved, Refused };
    Saving saveSettings();
    Saving saveFormat();

    pk::Dataset m_settings;
    pk::Document m_settingsDocument{m_settings};
    std::unique_ptr<pk::ScaleFormatDatabase> m_format;
    std::unique_ptr<pk::Dataset> m_fields;
    std::unique_ptr<pk::Dataset> m_name;
    QString m_openingError; // shown once the form is on screen
    QTabWidget *m_pages = nullptr;
    QWidget *m_settingsPage = nullptr;
    QWidget *m_formatPage = nullptr;
    bool m_opened = false;
};
