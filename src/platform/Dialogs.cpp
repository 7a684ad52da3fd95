/*
 * Answers message boxes without a user, either from a prepared queue with a record of the texts or
 * by printing them.
 */
#include "Dialogs.h"

namespace platform {

int ScriptedDialogs::askYesNo(const QString& text)
{
    questions.append(text);
    // Runs before the answer is taken, so the hook can still queue it.
    if (during) during(text);
    return answers.isEmpty() ? fallback : answers.dequeue();
}

int ScriptedDialogs::inform(const QString& text)
{
    informations.append(text);
    return Ok;
}

void ScriptedDialogs::queueAnswers(std::initializer_list<int> list)
{
    for (int a : list)
        answers.enqueue(a);
}

int ConsoleDialogs::askYesNo(const QString& text)
{
    print(QStringLiteral("[?] ") + text + QStringLiteral(" -> Si"));
    return Yes;
}

int ConsoleDialogs::inform(const QString& text)
{
    print(QStringLiteral("[i] ") + text);
    return Ok;
}

} // namespace platform
