#pragma once

#include <QString>

namespace pk::goodspictures {

// A goods item's two pictures are files in the folder "img" beside the program, named by
// the item's code and the picture's number: code + "1." + extension. Characters of a code
// that could lead out of the folder or that file systems refuse (separators, dots, ":*?"
// and the like, control characters) become "_", so that no code can write elsewhere.
QString fileName(const QString &goodsCode, int which, const QString &extension);

struct Imported
{
    QString fileName; // without a folder; empty when the picture was refused
    QString error;    // why, for the user
};

// Copies a picture file into `folder` (made when missing) under its file name, replacing
// the picture there. A file that is not a readable picture is refused.
Imported import(const QString &sourcePath, const QString &folder, const QString &goodsCode, int which);

} // namespace pk::goodspictures
