/*
 * Checks that the help pane follows the active MDI child window, and any modal form, showing a
 * caption heading followed by the help text for the form's frame kind. The test forms are dialogs
 * that report a frame kind to the pane from showEvent. Each subclass only supplies a distinct
 * class name, which captionOf maps to a heading. The fixture owns a shown MDI area and the pane
 * built on it.
 */
#include "helppane.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// A form whose frame announces its kind when shown, as the frames do through the host.
class AnnouncingForm : public QDialog
{
    Q_OBJECT

public:
    AnnouncingForm(HelpPane *pane, int kind) : m_pane(pane), m_kind(kind) {}

protected:
    // The base showEvent runs first; kind 0 means the form has no frame, so the pane is never told
    // a kind and shows general help under the caption.
    void showEvent(QShowEvent *event) override
    {
        QDialog::showEvent(event);
        if (m_kind)
            m_pane->frameOpened(m_kind);
    }

private:
    HelpPane *m_pane;
    int m_kind;
};

// Adds nothing but a class name, which is the key the pane passes to captionOf.
class StoreForm : public AnnouncingForm
{
    Q_OBJECT
    using AnnouncingForm::AnnouncingForm;
};
class GoodsListForm : public AnnouncingForm
{
    Q_OBJECT
    using AnnouncingForm::AnnouncingForm;
};
class GoodsEditor : public AnnouncingForm
{
    Q_OBJECT
    using AnnouncingForm::AnnouncingForm;
};
class WorksheetForm : public AnnouncingForm
{
    Q_OBJECT
    using AnnouncingForm::AnnouncingForm;
};

// Maps a class name to its caption through a static table; an unknown name gives an empty QString.
QString captionOf(const QString &className)
{
    static const QHash<QString, QString> captions{{QStringLiteral("StoreForm"), QStringLiteral("仓库资料")},
                                                  {QStringLiteral("GoodsListForm"), QStringLiteral("货品资料列表")},
                                                  {QStringLiteral("GoodsEditor"), QStringLiteral("货品资料编辑")},
                                                  {QStringLiteral("WorksheetForm"), QStringLiteral("初始库存")}};
    return captions.value(className);
}

class HelpPaneTest : public ::testing::Test
{
protected:
    // Declared before the pane, so the area exists when the pane is built and is destroyed after
    // it.
    QMdiArea mdi;
    HelpPane pane{&mdi, captionOf};

    void SetUp() override
    {
        mdi.resize(800, 600);
        mdi.show();
    }

    // The heading and the frame's words the pane shows.
    bool shows(const QString &caption, const QString &frameWords) const
    {
        // The caption must start the text, while the frame's words may appear anywhere in it.
        const QString text = pane.toPlainText();
        return text.startsWith(caption) && text.contains(frameWords);
    }

    QMdiSubWindow *openChild(QWidget *form)
    {
        QMdiSubWindow *sub = mdi.addSubWindow(form);
        // Closing the subwindow schedules its deletion, together with the form inside it, as a
        // deferred delete.
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->show();
        // The pane follows activation, so each new child is made active explicitly.
        mdi.setActiveSubWindow(sub);
        return sub;
    }
};

} // namespace

TEST_F(HelpPaneTest, FollowsTheActiveChildWindowWithTheHelpItsFrameAnnounced)
{
    // With no child open, the pane shows the navigator's help.
    EXPECT_TRUE(shows(QStringLiteral("功能导航"), QStringLiteral("点击图标"))) << "no child window: the navigator's help";

    QMdiSubWindow *store = openChild(new StoreForm(&pane, 2));
    EXPECT_TRUE(shows(QStringLiteral("仓库资料"), QStringLiteral("数据字典编辑"))) << pane.toPlainText().toStdString();
    QMdiSubWindow *goods = openChild(new GoodsListForm(&pane, 4));
    EXPECT_TRUE(shows(QStringLiteral("货品资料列表"), QStringLiteral("资料列表"))) << pane.toPlainText().toStdString();
    QMdiSubWindow *sheet = openChild(new WorksheetForm(&pane, 0));
    EXPECT_TRUE(shows(QStringLiteral("初始库存"), QStringLiteral("按钮"))) << "a form without a frame: its caption and the general help";

    // Switching back shows the kind the form reported earlier, even though the form is not shown
    // again.
    mdi.setActiveSubWindow(store);
    EXPECT_TRUE(shows(QStringLiteral("仓库资料"), QStringLiteral("数据字典编辑"))) << "the kind stays with its form";
    mdi.setActiveSubWindow(goods);
    EXPECT_TRUE(shows(QStringLiteral("货品资料列表"), QStringLiteral("资料列表")));

    for (QMdiSubWindow *sub : {sheet, goods, store}) {
        sub->close();
        // Delivers the pending deferred deletes so each window is gone before the next close; once
        // the last one is gone, the pane has no current form.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_EQ(pane.currentForm(), nullptr);
    EXPECT_TRUE(shows(QStringLiteral("功能导航"), QStringLiteral("点击图标")));
}

TEST_F(HelpPaneTest, AModalFormTakesThePaneWhileOpenAndGivesItBack)
{
    openChild(new GoodsListForm(&pane, 4));
    QString whileOpen;
    QString underMessageBox;
    QPointer<GoodsEditor> editor = new GoodsEditor(&pane, 5);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor->setWindowModality(Qt::ApplicationModal);
    // exec runs the editor's own event loop, and this timer fires inside it after the editor is
    // shown, so the pane text read here belongs to the editor.
    QTimer::singleShot(0, editor, [&] {
        whileOpen = pane.toPlainText();
        // A message box over the form is no form: the pane stays with the editor.
        QMessageBox box(QMessageBox::Information, QStringLiteral("提示"), QStringLiteral("保存数据成功！"));
        // Nested in the same way: the box's exec blocks, and its timer reads the pane and then
        // accepts the box.
        QTimer::singleShot(0, &box, [&] {
            underMessageBox = pane.toPlainText();
            box.accept();
        });
        box.exec();
        // Rejecting closes the editor; because of WA_DeleteOnClose it is deleted once deferred
        // deletes are delivered, after which the QPointer reads null.
        editor->reject();
    });
    editor->exec();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_TRUE(whileOpen.startsWith(QStringLiteral("货品资料编辑")) && whileOpen.contains(QStringLiteral("资料编辑")))
        << whileOpen.toStdString();
    EXPECT_EQ(underMessageBox, whileOpen);
    EXPECT_TRUE(editor.isNull());
    EXPECT_TRUE(shows(QStringLiteral("货品资料列表"), QStringLiteral("资料列表"))) << pane.toPlainText().toStdString();
}

#include "helppane_test.moc"
