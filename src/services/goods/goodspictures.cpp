/*
 * Turns a goods code into a picture file name and copies a chosen image into the picture folder
 * under that name. import first checks that the source decodes as an image, then makes the folder,
 * and copies only when source and target are different files. Any old target is removed before
 * copying because QFile::copy does not overwrite an existing file.
 */
#include "goodspictures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace pk::goodspictures {

namespace {

// Each character that is not a letter, digit, '-' or '_' becomes '_', and the length is kept:
// "A/1.x" gives "A_1_x".
QString safe(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (QChar c : text)
        result += c.isLetterOrNumber() || c == u'-' || c == u'_' ? c : QChar(u'_');
    return result;
}

} // namespace

QString fileName(const QString &goodsCode, int which, const QString &extension)
{
    const QString name = safe(goodsCode) + QString::number(which);
    const QString ext = safe(extension);
    return ext.isEmpty() ? name : name + u'.' + ext;
}

Imported import(const QString &sourcePath, const QString &folder, const QString &goodsCode, int which)
{
    QImageReader reader(sourcePath);
    if (!reader.canRead() || reader.read().isNull())
        return {QString(), QStringLiteral("所选文件不是可以读取的图片：%1").arg(sourcePath)};
    if (!QDir().mkpath(folder))
        return {QString(), QStringLiteral("无法建立图片文件夹：%1").arg(folder)};
    const QString name = fileName(goodsCode, which, QFileInfo(sourcePath).suffix());
    const QString target = QDir(folder).filePath(name);
    // A missing target has an empty canonical path, so the two paths match only when the target is
    // the source file itself; without this check the remove below would delete the source before
    // copying it.
    if (QFileInfo(sourcePath).canonicalFilePath() == QFileInfo(target).canonicalFilePath())
        return {name, QString()}; // the picture is there already
    QFile::remove(target);
    if (!QFile::copy(sourcePath, target))
        return {QString(), QStringLiteral("无法复制图片到 %1").arg(target)};
    return {name, QString()};
}

} // namespace pk::goodspictures
