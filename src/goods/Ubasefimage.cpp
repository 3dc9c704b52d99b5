/*
 * Shows a goods item's two pictures in a floating window, each picture in a captioned box inside
 * one splitter. The check box switches the splitter between side by side and stacked through
 * arrange, which also resizes the window and splits it again. showEvent puts the window near the
 * lower right corner of its screen and reapplies the current arrangement. showPictures loads each
 * picture by file name from m_folder.
 */
#include "Ubasefimage.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QImageReader>
#include <QLabel>
#include <QScreen>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

// Returns the label for the picture and hands out its group box through frame, because the
// splitter needs the box while the caller keeps the label.
QLabel *pictureBox(const QString &caption, QWidget **frame)
{
    auto *group = new QGroupBox(caption);
    auto *label = new QLabel;
    label->setAlignment(Qt::AlignCenter);
    label->setMinimumSize(40, 40);
    auto *layout = new QVBoxLayout(group);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(label);
    *frame = group;
    return label;
}

} // namespace

// The picture folder defaults to "img" beside the executable until setPictureFolder replaces it.
TFBaseFImage::TFBaseFImage(QWidget *owner)
    : TFBaseCom(owner)
    , m_folder(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("img")))
{
    setWindowTitle(QStringLiteral("图片显示"));
    // A tool window with a title but no buttons: it goes with its owner.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(false);

    m_picture1 = pictureBox(QStringLiteral("图片1"), &m_box1);
    m_picture1->setObjectName(QStringLiteral("img1"));
    m_picture2 = pictureBox(QStringLiteral("图片2"), &m_box2);
    m_picture2->setObjectName(QStringLiteral("img2"));
    m_splitter = new QSplitter(this);
    m_splitter->addWidget(m_box1);
    m_splitter->addWidget(m_box2);
    // Only picture 1 grows when the splitter grows; picture 2 keeps its share.
    m_splitter->setStretchFactor(0, 1);
    m_splitter->setStretchFactor(1, 0);
    m_splitter->setChildrenCollapsible(false);

    m_vertical = new QCheckBox(QStringLiteral("竖排列"), this);
    m_vertical->setObjectName(QStringLiteral("ck_Vertical"));
    connect(m_vertical, &QCheckBox::toggled, this, &TFBaseFImage::arrange);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(m_splitter, 1);
    layout->addWidget(m_vertical);
    arrange(false);
}

void TFBaseFImage::arrange(bool vertical)
{
    // Picture 1 takes what picture 2 leaves: 188 pixels high below it, or 204 wide beside it.
    m_splitter->setOrientation(vertical ? Qt::Vertical : Qt::Horizontal);
    resize(vertical ? QSize(238, 461) : QSize(464, 270));
    const int whole = vertical ? m_splitter->height() : m_splitter->width();
    const int second = vertical ? 188 : 204;
    // For example, side by side with a splitter 460 wide and a 5-pixel handle, picture 1 gets 460
    // − 204 − 5 = 251 pixels; it never gets less than 40.
    m_splitter->setSizes({std::max(40, whole - second - m_splitter->handleWidth()), second});
}

void TFBaseFImage::showEvent(QShowEvent *event)
{
    TFBaseCom::showEvent(event);
    // The lower right corner of the screen.
    if (const QScreen *screen = this->screen()) {
        const QRect area = screen->geometry();
        // Uses the whole screen geometry, leaving 10 pixels on the right and 20 at the bottom.
        move(area.width() - width() - 10, area.height() - height() - 20);
    }
    arrange(m_vertical->isChecked());
}

void TFBaseFImage::showPictures(bool stretch1, bool stretch2, const QString &picture1, const QString &picture2)
{
    load(m_picture1, stretch1, picture1);
    load(m_picture2, stretch2, picture2);
}

void TFBaseFImage::load(QLabel *box, bool stretch, const QString &name)
{
    box->clear();
    box->setScaledContents(stretch);
    // The goods record names a file in the picture folder, never a path elsewhere.
    const QString fileName = QFileInfo(name).fileName();
    if (fileName.isEmpty())
        return;
    QImageReader reader(QDir(m_folder).filePath(fileName));
    // Applies any orientation stored in the image file before display.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    // A file that cannot be read leaves the box empty, not showing an error.
    if (!image.isNull())
        box->setPixmap(QPixmap::fromImage(image));
}
