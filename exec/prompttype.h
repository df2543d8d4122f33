#pragma once
// Kind of an operator prompt. The prompt window hands it back unchanged with the
// operator's Ok, so the engine knows which of its flags to lower.
#include <QMetaType>

// Based on int, so that an unknown kind coming back (which the engine ignores) is a valid value.
enum PromptType : int {
    PromptICGases = 0,  // ion-chamber gases
    PromptHOCMMode = 1, // higher-order-cut mirror mode
    PromptMonoMode = 2  // monochromator mode
};

Q_DECLARE_METATYPE(PromptType)
