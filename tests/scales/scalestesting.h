#pragma once

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTimer>

#include <functional>

#include <iconv.h>

namespace pk::test {

// The text in GBK, converted by iconv itself: what a scale's loading tool reads.
inline QByteArray gbk(const QString &text)
{
    QByteArray in = text.toUtf8();
    QByteArray out(in.size() * 2 + 4, '\0');
    iconv_t converter = iconv_open("GBK", "UTF-8");
    char *inPtr = in.data();
    size_t inLeft = size_t(in.size());
    char *outPtr = out.data();
    size_t outLeft = size_t(out.size());
    const bool converted = iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft) != size_t(-1);
    iconv_close(converter);
    return converted ? out.left(out.size() - qsizetype(outLeft)) : QByteArray("<not GBK>");
}

inline QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no file>");
}

// Runs `act` on the form of type Form as soon as it is on screen, from inside the modal
// loop the caller is about to enter; `act` must close the form.
template <typename Form>
void whenShown(std::function<void(Form *)> act)
{
    auto *poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *form = qobject_cast<Form *>(w); form && form->isVisible()) {
                poll->stop();
                poll->deleteLater();
                act(form);
                return;
            }
        }
    });
    poll->start(5);
}

} // namespace pk::test
