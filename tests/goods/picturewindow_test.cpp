/*
 * Tests the floating picture window TFBaseFImage on its own, owned by a plain widget, with a
 * scratch database and host alive for each test. One test fills a temporary img folder with drawn
 * pictures and a broken file and checks which names fill the two picture labels; the other checks
 * the window's sizes as the vertical box is toggled.
 */
#include "support/testdatabase.h"
#include "support/testhost.h"

#include "goods/Ubasefimage.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace pk;

namespace {

// Draws a 160x120 picture of one colour with white centred text and saves it in the format its
// extension names; a failed save ends only this helper, since ASSERT in a void function returns
// from it.
void drawPicture(const QString &path, const QColor &colour, const QString &text)
{
    QImage image(160, 120, QImage::Format_RGB32);
    image.fill(colour);
    QPainter painter(&image);
    painter.setPen(Qt::white);
    painter.drawText(image.rect(), Qt::AlignCenter, text);
    painter.end();
    ASSERT_TRUE(image.save(path));
}

} // namespace

TEST(PictureWindow, ShowsTheTwoPicturesAndKeepsBoxesEmptyWithoutThem)
{
    test::ScratchDatabase scratch;
    test::TestHost host(scratch.db());
    QTemporaryDir root;
    ASSERT_TRUE(QDir(root.path()).mkdir(QStringLiteral("img")));
    const QDir folder(root.filePath(QStringLiteral("img")));
    drawPicture(folder.filePath(QStringLiteral("cola.png")), QColor(200, 30, 30), QStringLiteral("可乐"));
    drawPicture(folder.filePath(QStringLiteral("cola-box.jpg")), QColor(30, 90, 200), QStringLiteral("整箱"));
    // private.png sits beside img, reachable from the folder only as ../private.png.
    drawPicture(root.filePath(QStringLiteral("private.png")), Qt::black, QStringLiteral("外"));
    // A .png name over text bytes, which cannot be read as an image.
    QFile broken(folder.filePath(QStringLiteral("broken.png")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();

    QWidget owner;
    TFBaseFImage window(&owner);
    window.setPictureFolder(folder.path());
    window.show();
    // After this call picture 1 scales its contents and picture 2 does not, following the two
    // flags in order.
    window.showPictures(true, false, QStringLiteral("cola.png"), QStringLiteral("cola-box.jpg"));
    EXPECT_FALSE(window.picture(1)->pixmap().isNull());
    EXPECT_FALSE(window.picture(2)->pixmap().isNull());
    EXPECT_TRUE(window.picture(1)->hasScaledContents());
    EXPECT_FALSE(window.picture(2)->hasScaledContents());
    if (const QString artifacts = qEnvironmentVariable("PK_ARTIFACTS_DIR"); !artifacts.isEmpty()) {
        QDir().mkpath(artifacts);
        window.grab().save(QDir(artifacts).filePath(QStringLiteral("图片显示.png")));
    }

    // Nothing named, a file that is missing or unreadable, a name that leaves the folder.
    const QString outside = QStringLiteral("../private.png");
    // Each name in turn must leave picture 2 empty while picture 1 keeps cola.png; SCOPED_TRACE
    // tags any failure with the name.
    for (const QString &name : {QString(), QStringLiteral("missing.png"), QStringLiteral("broken.png"), outside}) {
        SCOPED_TRACE(name.toStdString());
        window.showPictures(false, false, QStringLiteral("cola.png"), name);
        EXPECT_FALSE(window.picture(1)->pixmap().isNull());
        EXPECT_TRUE(window.picture(2)->pixmap().isNull());
    }
}

TEST(PictureWindow, VerticalArrangementTogglesBack)
{
    test::ScratchDatabase scratch;
    test::TestHost host(scratch.db());
    QWidget owner;
    TFBaseFImage window(&owner);
    window.show();
    auto *vertical = window.findChild<QCheckBox *>(QStringLiteral("ck_Vertical"));
    ASSERT_NE(vertical, nullptr);
    // The window opens at 464x270; vertical gives 238x461 with the second picture's frame 188
    // high, and unchecking restores both the size and that frame's width of 204.
    const QSize first = window.size();
    EXPECT_EQ(first, QSize(464, 270));
    const int secondWidth = window.picture(2)->parentWidget()->width();
    vertical->setChecked(true);
    EXPECT_EQ(window.size(), QSize(238, 461));
    EXPECT_EQ(window.picture(2)->parentWidget()->height(), 188);
    vertical->setChecked(false);
    EXPECT_EQ(window.size(), first);
    EXPECT_EQ(window.picture(2)->parentWidget()->width(), secondWidth);
    EXPECT_EQ(secondWidth, 204);
}
