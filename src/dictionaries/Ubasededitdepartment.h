/*
 * Declares the department dictionary dialog, a TFBaseDEdit set up in its constructor.
 */
#pragma once

#include "framework/tfbasedit.h"

// "部门资料": departments.
class TFBaseDEditDepartment : public TFBaseDEdit
{
    Q_OBJECT

public:
    explicit TFBaseDEditDepartment(QWidget *parent = nullptr);
};
