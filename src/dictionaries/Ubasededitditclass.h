#pragma once

#include "framework/tfbasedit.h"

// "字典类别": the classes of the word lists (units, posts, grades ...).
class TFBaseDEditDitClass : public TFBaseDEdit
{
    Q_OBJECT

public:
    explicit TFBaseDEditDitClass(QWidget *parent = nullptr);
};
