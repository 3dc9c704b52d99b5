/*
 * Writes the goods rows it is handed to a file in a user-defined PLU layout, with one progress bar
 * for rows and one for fields. The opener sets the goods and the layout before showing the window.
 * The first show puts the layout's title into the caption. "导出" asks for a path and hands rows,
 * layout and path to writePluFile, whose progress callback drives both bars. The window only
 * points to the goods dataset, so that dataset must outlive it.
 */
#include "Ubasedzcout.h"

#include "framework/fieldpanel.h"

#include "core/dataset.h"
#include "core/scales/plufile.h"
#include "host/hostservices.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

using namespace pk;

namespace {

const QString Caption = QStringLiteral("电子秤格式导出");
// How often a long export lets the window repaint its progress.
constexpr qint64 RepaintEveryMs = 100;

QProgressBar *progressBar(const QString &name)
{
    auto *bar = new QProgressBar;
    bar->setObjectName(name);
    // A range of 0 to 1 at value 0 draws an empty bar until the first progress report sets the
    // real range.
    bar->setRange(0, 1);
    bar->setValue(0);
    return bar;
}

} // namespace

TFBaseDZCOut::TFBaseDZCOut(QWidget *parent)
    : TFBaseCom(parent)
{
    setWindowTitle(Caption);
    resize(460, 150);
    m_rows = progressBar(QStringLiteral("ProgressBar1"));
    m_fields = progressBar(QStringLiteral("ProgressBar2"));
    m_export = new QPushButton(QStringLiteral("导出"));
    m_export->setObjectName(QStringLiteral("sbt_Out"));
    m_quit = new QPushButton(QStringLiteral("关闭"));
    m_quit->setObjectName(QStringLiteral("sbt_Quit"));
    connect(m_export, &QPushButton::clicked, this, [this] {
        if (allowed(right::Export))
            sbt_OutClick();
    });
    connect(m_quit, &QPushButton::clicked, this, &TFBaseDZCOut::sbt_QuitClick);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_export);
    buttons->addWidget(m_quit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_rows);
    layout->addWidget(m_fields);
    layout->addStretch();
    layout->addLayout(buttons);
}

void TFBaseDZCOut::showEvent(QShowEvent *event)
{
    TFBaseCom::showEvent(event);
    if (m_opened)
        return;
    m_opened = true;
    // This is done on the first show rather than in the constructor, because setLayout is only
    // called after construction.
    setWindowTitle(Caption + QStringLiteral(" 【") + m_layout.title + QStringLiteral("】"));
}

void TFBaseDZCOut::sbt_OutClick()
{
    // Nothing to write: the user is not asked for a file at all.
    if (!m_goods || !m_goods->isOpen() || m_goods->isEmpty())
        return;
    const std::optional<FileChoice> file =
        host().getSaveFileName(QStringLiteral("保存格式(请输入文件后缀名)"), QStringLiteral("所有文件 (*.*)|*.*"), 1, this);
    if (!file || file->path.trimmed().isEmpty())
        return;

    const BusyScope busy(this);
    // Both buttons stay disabled while events are processed from inside the export, so neither can
    // start a second export or a close halfway.
    m_export->setEnabled(false);
    m_quit->setEnabled(false);
    QElapsedTimer sinceRepaint;
    sinceRepaint.start();
    const PluExport result = writePluFile(*m_goods, m_layout, file->path, [&](const PluProgress &p) {
        // Reports are dropped until RepaintEveryMs has passed, except the one for the last row, so
        // the bars always end full. For example, an export that takes two seconds repaints about
        // twenty times, plus once at the end.
        if (!sinceRepaint.hasExpired(RepaintEveryMs) && p.row < p.rows)
            return;
        m_rows->setRange(0, p.rows);
        m_rows->setValue(p.row);
        // Kept at 1 or more, so a report of zero fields never gives a 0-to-0 range, which
        // QProgressBar draws as a busy indicator.
        m_fields->setRange(0, std::max(1, p.fields));
        m_fields->setValue(p.field);
        // The goods rows cannot change meanwhile: this window is modal and cannot close.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        sinceRepaint.restart();
    });
    m_export->setEnabled(true);
    m_quit->setEnabled(true);
    // A refusal from writePluFile is shown as it is, and no success message follows.
    if (!result.written) {
        showFieldError(this, result.refusal);
        return;
    }
    host().showMessage(QStringLiteral("导出资料成功 路径") + file->path, QStringLiteral("提示"), MessageIcon::Information, this);
}

void TFBaseDZCOut::sbt_QuitClick()
{
    close();
}
