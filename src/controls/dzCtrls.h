#pragma once
// The shared input and photo controls, for files that use several of them.

#include "dzComboBox.h"
#include "dzDateTimePicker.h"
#include "dzEdit.h"
#include "dzImageBox.h"
#include "dzImgBtn.h"
#include "dzLabel.h"
#include "dzMemo.h"
#include "dzPhoto.h"
#include "dzPopupMenu.h"
