/*
 * Empties the recorded texts and the hide count, not the scripted answers.
 */
#include "RecordingMessenger.h"

void RecordingMessenger::clear()
{
    messages.clear();
    stayMessages.clear();
    statuses.clear();
    dialogs.questions.clear();
    dialogs.informations.clear();
    hides = 0;
}
