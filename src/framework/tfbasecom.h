#pragma once

#include "tfbase.h"

#include "host/hostservices.h"

#include <QStringList>

#include <functional>

class CommandBar;
class QMenu;

#include <memory>
#include <optional>

namespace pk {
class Dataset;
class DatasetModel;
class Document;
namespace report {
class ReportSource;
}
} // namespace pk

// What every business form shares: printing through report templates stored in B_Report,
// the report's user function "MoneyToCase", the required-field check, and Enter-key
// navigation between the data controls.
class TFBaseCom : public TFBase
{
    Q_OBJECT

public:
    explicit TFBaseCom(QWidget *parent = nullptr);
    ~TFBaseCom() override;

    // True (after telling the user) when a required field is empty: direct children of
    // the form only, marked with Tag 999, named by their hint.
    virtual bool CheckRequired();
    // The same check over the given fields, in their order: for forms whose required fields
    // stand on pages or panels.
    bool checkRequiredFields(const QList<QWidget *> &fields);

    // Prints the form's report: direct for the print-this-record commands, otherwise the
    // template chooser (unless the menu item's Tag is 999).
    void PrintReport(bool direct, int menuTag);
    // The report's user functions: "MoneyToCase" (any case); nothing for other names.
    std::optional<QString> frReportUserFunction(const QString &name, const QStringList &arguments);

    // The print menu of the lists and record editors: "标准报表" (the default template),
    // "报表列表" (the template chooser) and "修改报表" (the designer), each checking its right
    // and logging action 6. `freeze` hides the form's grid from repainting while printing.
    QMenu *reportMenu(QWidget *freeze = nullptr);

    // Gives the data controls the Enter-key handler (run on creation and on show).
    void InitControls();

    // While a long command of the form runs, the form refuses to close.
    class BusyScope
    {
    public:
        explicit BusyScope(TFBaseCom *form) : m_form(form) { ++m_form->m_busy; }
        ~BusyScope() { --m_form->m_busy; }
        BusyScope(const BusyScope &) = delete;
        BusyScope &operator=(const BusyScope &) = delete;

    private:
        TFBaseCom *m_form;
    };
    bool isBusy() const { return m_busy > 0; }

    // The rows the reports print: the form's main result set, with its grid's formats.
    void setReportData(pk::Dataset *dataset, pk::DatasetModel *model = nullptr);
    // The same for rows that are no result set of the form (a worksheet's own model).
    void setReportSource(std::unique_ptr<pk::report::ReportSource> source);
    const pk::report::ReportSource *reportSource() const { return m_reportSource.get(); }

protected:
    // The commands that end a worksheet's tool bar, the same on every form: 打印, 报表 (the
    // report menu), 导出, and after a separator 关闭. A command without a handler is left out;
    // 关闭 closes the form unless `quit` says otherwise.
    struct OutputCommands
    {
        std::function<void()> print{};
        QString printHint = QStringLiteral("打印");
        int printRight = pk::right::Print; // 0 where the handler checks the rights itself
        bool report = false;
        QWidget *reportFreeze = nullptr; // hidden from repainting while the report prints
        std::function<void()> exportRows{};
        QString exportCaption = QStringLiteral("导出"); // a form may name what it exports to
        std::function<void()> quit{};
        QString quitHint = QStringLiteral("关闭退出");
        QString quitName = QStringLiteral("Quit");
    };
    void addOutputCommands(CommandBar &bar, const OutputCommands &outputs);

    // The report commands: print with the default template (direct) or through the chooser,
    // and open the designer; each checks its right and logs action 6.
    void printFromTemplates(bool direct, int menuTag, QWidget *freeze = nullptr);
    void designReport();

    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

    // Runs once each time the form is about to close, whichever way it is closed (a button,
    // Esc, the window's frame, the host closing its windows): the place for the question
    // about unsaved changes and the closing messages of the concrete frames. False keeps
    // the form open (a save the user chose was refused: the changes stay on screen).
    virtual bool closingSteps() { return true; }
    void reject() override;
    void closeEvent(QCloseEvent *event) override;

    // Runs a database command; when the database was busy, or the connection had to be opened
    // again, the user may try again ("是否重试？"). False when the user did not; other
    // refusals are thrown to the caller.
    bool retrying(const std::function<void()> &command);

    // Settles a document's pending changes before the form moves on or closes, asking the
    // one question about them; `save` reports a refusal and returns false. True when the
    // form may move on.
    bool settle(const pk::Document &document, const std::function<bool()> &save, const std::function<void()> &drop);

private:
    bool handleEnter(QWidget *widget, Qt::KeyboardModifiers modifiers);
    // Runs the closing steps unless they already ran for this close; false to stay open.
    bool readyToClose();

    std::unique_ptr<pk::report::ReportSource> m_reportSource;
    QMenu *m_reportMenu = nullptr;
    bool m_closingStepsDone = false;
    int m_busy = 0;
};
