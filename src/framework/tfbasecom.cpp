/*
 * Implements what business forms share: required-field checks, report printing and design over
 * templates stored in B_Report, the output commands that end a tool bar, a guarded close path and
 * Enter-key navigation. Every way of closing passes readyToClose, which refuses while a BusyScope
 * is alive and otherwise runs closingSteps once per close. The report commands check a right, call
 * PrintReport, which finds the default template of the form's class and lays it out over the
 * form's report source, then log action 6. InitControls makes this form the event filter of the
 * Enter-taking controls, and eventFilter turns Enter into a focus move.
 */
#include "tfbasecom.h"

#include "commandbar.h"
#include "dbwidgets.h"

#include "core/database.h"
#include "core/document.h"
#include "core/report/reportdocument.h"
#include "core/report/reportsource.h"
#include "host/hostservices.h"
#include "host/reportcontext.h"

#include <QAbstractItemView>
#include <QAction>
#include <QAbstractSpinBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QSqlQuery>
#include <QTabWidget>
#include <QToolBar>

#include <utility>

namespace {

bool isBound(const QWidget *w)
{
    // A widget counts as bound when its dataField property is a non-empty string; a widget without
    // the property is unbound.
    return !w->property("dataField").toString().isEmpty();
}

int tagOf(const QWidget *w)
{
    // A widget without a Tag property reads as 0, which matches none of the special tags 887, 888
    // or 999.
    return w->property("Tag").toInt();
}

// The controls that move on with Enter: bound edits and number edits, combo boxes,
// date edits and check boxes.
bool takesEnter(QWidget *w)
{
    // Combo boxes, spin boxes (date edits among them) and check boxes always move on with Enter;
    // line edits only when bound to a column.
    if (qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractSpinBox *>(w) || qobject_cast<QCheckBox *>(w))
        return true;
    return qobject_cast<QLineEdit *>(w) && isBound(w);
}

} // namespace

TFBaseCom::TFBaseCom(QWidget *parent)
    : TFBase(parent)
{
}

TFBaseCom::~TFBaseCom() = default;

void TFBaseCom::setReportData(pk::Dataset *dataset, pk::DatasetModel *model)
{
    m_reportSource = std::make_unique<pk::report::DatasetReportSource>(dataset, model);
}

void TFBaseCom::setReportSource(std::unique_ptr<pk::report::ReportSource> source)
{
    m_reportSource = std::move(source);
}

bool TFBaseCom::CheckRequired()
{
    QList<QWidget *> required;
    // children() gives direct children only, so fields inside panels or pages are not checked
    // here; such forms pass them to checkRequiredFields.
    for (QObject *child : children()) {
        auto *w = qobject_cast<QWidget *>(child);
        if (w && tagOf(w) == 999 && isBound(w))
            required << w;
    }
    return checkRequiredFields(required);
}

bool TFBaseCom::checkRequiredFields(const QList<QWidget *> &fields)
{
    for (QWidget *w : fields) {
        QString text;
        // Line edits are tested first, then combos, then date edits; any other kind of widget is
        // skipped, not treated as empty.
        if (auto *edit = qobject_cast<QLineEdit *>(w))
            text = edit->text();
        else if (auto *combo = qobject_cast<QComboBox *>(w))
            text = combo->currentText();
        else if (auto *date = qobject_cast<DBDateEdit *>(w))
            text = date->date() == date->minimumDate() ? QString() : date->text();
        else
            continue;
        if (text.isEmpty()) {
            // The field is named by its tool tip, so an empty hint leaves the message without a
            // name; checking stops at the first empty field.
            pk::host().showMessage(w->toolTip() + QStringLiteral(" 内容不能为空！请检查！"), QStringLiteral("错误"), pk::MessageIcon::Warning,
                                   this);
            return true;
        }
    }
    return false;
}

std::optional<QString> TFBaseCom::frReportUserFunction(const QString &name, const QStringList &arguments)
{
    return pk::reportUserFunction(pk::host(), name, arguments);
}

void TFBaseCom::PrintReport(bool direct, int menuTag)
{
    pk::HostServices &host = pk::host();
    pk::Database &db = host.DBCon();
    const QString className = formClass();
    const QString title = windowTitle();
    // A shared source without a dataset, used when the form set none, so the report scope and the
    // layout always receive a source.
    static const pk::report::DatasetReportSource noData(nullptr);
    const pk::report::ReportSource &source = m_reportSource ? *m_reportSource : static_cast<const pk::report::ReportSource &>(noData);
    // The host's template dialogs preview and print with this form's data.
    const pk::report::ActiveReportScope active({&source, title, className});

    const QString select = QStringLiteral("SELECT ReportData FROM B_Report WHERE fm_Name = ?");
    QByteArray blob;
    bool found = false;
    // With no template at all for this class, the designer opens so the user can make one; found
    // stays false, so a direct print then ends at the check below.
    if (!db.exists(select, {className})) {
        QString param = className;
        host.openSystem(QStringLiteral("TFBasePrintModal"), param, 0, 0);
    } else {
        // Only the first row flagged as default is used; the column name is spelled as the table
        // has it.
        QSqlQuery defaults = db.exec(select + QStringLiteral(" AND isDefalut = 1"), {className});
        found = defaults.next();
        if (found)
            blob = defaults.value(0).toByteArray();
    }
    // Worked cases: direct false with Tag 0 opens the chooser and returns; direct true, or direct
    // false with Tag 999, goes on to print the default template.
    if (!direct && menuTag != 999) {
        // The chooser receives the form's class name; it reads that form's templates itself.
        QString param = className;
        host.openSystem(QStringLiteral("TFBasePrintList"), param, 0, 0);
        return;
    }
    if (!found)
        return;

    QString error;
    // On failure fromBlob gives no template and fills `error`, which the message shows.
    const std::optional<pk::report::ReportTemplate> layout = pk::report::ReportTemplate::fromBlob(blob, &error);
    if (!layout) {
        host.showMessage(QStringLiteral("报表模板不能使用：%1").arg(error), QStringLiteral("错误"), pk::MessageIcon::Warning, this);
        return;
    }
    pk::report::ReportContext context = pk::standardReportContext(host, title);
    context.userFunction = [this](const QString &name, const QStringList &arguments) { return frReportUserFunction(name, arguments); };
    try {
        // The host's option decides whether a preview comes before printing; only a ReportError is
        // turned into a message here.
        host.printDocument(pk::report::layoutReport(*layout, source, context), host.accOption().previewBeforePrint());
    } catch (const pk::report::ReportError &e) {
        host.showMessage(e.message(), QStringLiteral("错误"), pk::MessageIcon::Warning, this);
    }
}

QMenu *TFBaseCom::reportMenu(QWidget *freeze)
{
    // The menu is built once and cached, so the `freeze` of the first call stays in effect for
    // every later call.
    if (m_reportMenu)
        return m_reportMenu;
    m_reportMenu = new QMenu(this);
    QAction *standard = m_reportMenu->addAction(QStringLiteral("标准报表"));
    standard->setObjectName(QStringLiteral("pm_StandardReport"));
    // The action's Tag is read when it is triggered, not when the menu is built.
    connect(standard, &QAction::triggered, this, [this, standard, freeze] { printFromTemplates(true, standard->property("Tag").toInt(), freeze); });
    QAction *list = m_reportMenu->addAction(QStringLiteral("报表列表"));
    list->setObjectName(QStringLiteral("pm_ReportList"));
    connect(list, &QAction::triggered, this, [this, list, freeze] { printFromTemplates(false, list->property("Tag").toInt(), freeze); });
    QAction *design = m_reportMenu->addAction(QStringLiteral("修改报表"));
    design->setObjectName(QStringLiteral("pm_DesignReport"));
    connect(design, &QAction::triggered, this, &TFBaseCom::designReport);
    return m_reportMenu;
}

void TFBaseCom::addOutputCommands(CommandBar &bar, const OutputCommands &outputs)
{
    bar.addSeparator(false);
    if (outputs.print)
        bar.add({QStringLiteral("打印"), outputs.printHint, QString(), QStringLiteral("Print"), outputs.printRight, {},
                 QStyle::SP_FileDialogDetailedView},
                outputs.print);
    // The report menu's items check the print and design rights themselves.
    if (outputs.report) {
        bar.add({QStringLiteral("报表"), QStringLiteral("报表打印"), QString(), QStringLiteral("Report"), 0, {}, QStyle::SP_FileDialogStart},
                [this, toolBar = bar.toolBar(), freeze = outputs.reportFreeze] {
                    // The menu pops up under the tool bar's widget for the action named
                    // sbt_Report.
                    pk::host().poMenu(reportMenu(freeze), toolBar->widgetForAction(findChild<QAction *>(QStringLiteral("sbt_Report"))));
                });
    }
    if (outputs.exportRows)
        bar.add({outputs.exportCaption, QStringLiteral("导出数据"), QString(), QStringLiteral("Export"), pk::right::Export, {},
                 QStyle::SP_DriveFDIcon},
                outputs.exportRows);
    bar.addSeparator();
    // Without a quit handler the command calls close(), which still passes through closeEvent and
    // the closing steps.
    bar.add({QStringLiteral("关闭"), outputs.quitHint, QStringLiteral("关闭"), outputs.quitName, 0, {}, QStyle::SP_DialogCloseButton},
            outputs.quit ? outputs.quit : [this] { close(); });
}

void TFBaseCom::designReport()
{
    pk::HostServices &host = pk::host();
    // A refusal (CheckUse true) ends here, before the designer opens or anything is logged.
    if (host.CheckUse(pk::right::Design, rights(), true))
        return;
    QString param = formClass();
    host.openSystem(QStringLiteral("TFBasePrintModal"), param, 0, 0);
    host.WriteLog(formClass(), 6);
}

void TFBaseCom::printFromTemplates(bool direct, int menuTag, QWidget *freeze)
{
    pk::HostServices &host = pk::host();
    if (host.CheckUse(pk::right::Print, rights(), true))
        return;
    // Repainting of the given widget is switched off only for the time PrintReport runs.
    if (freeze)
        freeze->setUpdatesEnabled(false);
    PrintReport(direct, menuTag);
    if (freeze)
        freeze->setUpdatesEnabled(true);
    host.WriteLog(formClass(), 6);
}

void TFBaseCom::InitControls()
{
    // findChildren searches the whole tree of widgets, unlike CheckRequired's direct children;
    // combos flagged "lookup" are made non-editable so only list entries can be picked.
    for (QWidget *w : findChildren<QWidget *>()) {
        if (auto *combo = qobject_cast<QComboBox *>(w); combo && combo->property("lookup").toBool())
            combo->setEditable(false);
        if (takesEnter(w)) {
            // Removing first keeps one installation of this filter on a widget when InitControls
            // runs again on each show.
            w->removeEventFilter(this);
            w->installEventFilter(this);
        }
    }
}

void TFBaseCom::showEvent(QShowEvent *event)
{
    InitControls();
    // A form shown again asks its closing question again on its next close.
    m_closingStepsDone = false;
    TFBase::showEvent(event);
}

bool TFBaseCom::readyToClose()
{
    // While a long command runs the close is refused without asking anything.
    if (isBusy())
        return false; // a long command first ends
    // The flag makes the steps run once per close: closing through the frame runs them in
    // closeEvent and sets the flag, so the reject that follows sees true and closes without asking
    // again.
    if (std::exchange(m_closingStepsDone, true))
        return true;
    if (closingSteps())
        return true;
    // A refusal resets the flag so that the next attempt to close asks again.
    m_closingStepsDone = false; // the next attempt asks again
    return false;
}

void TFBaseCom::reject()
{
    if (readyToClose())
        TFBase::reject();
}

// Closing through the window's frame comes here first; the dialog then rejects itself.
void TFBaseCom::closeEvent(QCloseEvent *event)
{
    if (!readyToClose()) {
        event->ignore();
        return;
    }
    TFBase::closeEvent(event);
}

bool TFBaseCom::retrying(const std::function<void()> &command)
{
    for (;;) {
        try {
            command();
            return true;
        } catch (const pk::DbError &e) {
            // Only retryable database errors lead to the question; any other error leaves this
            // loop to the caller, and the command runs again after each "yes".
            if (!e.isRetryable())
                throw;
            if (!pk::host().askYesNo(pk::userMessage(e) + QStringLiteral("\n是否重试？"), QStringLiteral("询问"), pk::MessageIcon::Question, this))
                return false;
        }
    }
}

bool TFBaseCom::settle(const pk::Document &document, const std::function<bool()> &save, const std::function<void()> &drop)
{
    const auto ask = [this](const QString &question) {
        return pk::host().askYesNo(question, QStringLiteral("提示"), pk::MessageIcon::Question, this);
    };
    // Only a refused save keeps the form where it is; a save, a drop or nothing pending lets it
    // move on.
    return document.settle(ask, save, drop) != pk::Document::Settled::SaveRefused;
}

bool TFBaseCom::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Both the main Return key and the keypad's Enter key are handled.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (auto *w = qobject_cast<QWidget *>(watched))
                return handleEnter(w, key->modifiers());
        }
    }
    return TFBase::eventFilter(watched, event);
}

bool TFBaseCom::handleEnter(QWidget *widget, Qt::KeyboardModifiers modifiers)
{
    // An open drop-down list keeps the key for choosing.
    if (auto *combo = qobject_cast<QComboBox *>(widget); combo && combo->view() && combo->view()->isVisible())
        return false;
    // Ctrl+Enter moves to the previous control instead of the next.
    const bool backwards = modifiers & Qt::ControlModifier;
    const bool editLike = qobject_cast<QLineEdit *>(widget) || qobject_cast<QAbstractSpinBox *>(widget);
    // An edit with Tag 888 opens page TabSheet2 of PageControl1 when that page is enabled and
    // gives it the focus, so the move at the end starts from that page.
    if (editLike && tagOf(widget) == 888) {
        auto *pages = findChild<QTabWidget *>(QStringLiteral("PageControl1"));
        QWidget *page = pages ? pages->findChild<QWidget *>(QStringLiteral("TabSheet2")) : nullptr;
        if (page && pages->isTabEnabled(pages->indexOf(page))) {
            pages->setCurrentWidget(page);
            page->setFocus();
        }
    }
    // An edit with Tag 887 skips one control going forwards: two moves in all, e.g. from the first
    // field straight to the third.
    if (editLike && tagOf(widget) == 887 && !backwards)
        focusNextPrevChild(true);
    focusNextPrevChild(!backwards);
    return true;
}
