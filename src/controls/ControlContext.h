#pragma once

#include "framework/ui/GdiObjects.h"

class CEquipment;

// Caption fonts of the owner-drawn controls: they start from the stock GUI
// font and change only height, width and weight. Russian texts need the
// newer dialog face, so while the interface language is the one named
// "Russian" the face becomes "MS Shell Dlg 2".
bool RussianInterface();

// The stock GUI font with that height and weight (width 0); the face as
// above unless stockFace.
fw::LOGFONT CaptionLogFont(int height, int weight, bool stockFace = false);

// The model object of registry entry `index`; null when there is no such
// entry or it has no model object.
CEquipment* RegisteredModel(int index);
// The model object of the instrument chosen for the measure side.
CEquipment* MeasureModel();
// The number of registered instruments.
int RegisteredCount();
