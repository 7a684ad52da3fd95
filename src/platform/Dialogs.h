#pragma once

#include <QQueue>
#include <QString>
#include <QStringList>

#include <functional>

namespace platform {

// Modal message boxes. The answer codes are those the program keeps in `answer`.
class Dialogs {
public:
    static constexpr int Yes = 6;
    static constexpr int No = 7;
    static constexpr int Ok = 1;

    virtual ~Dialogs() = default;
    // Yes/No question, Yes is the default button. Returns Yes or No.
    virtual int askYesNo(const QString& text) = 0;
    // Information box with one OK button. Returns Ok.
    virtual int inform(const QString& text) = 0;
};

// For tests: answers from a queue (No once it is empty, unless told otherwise) and records
// every text it was shown, in order.
class ScriptedDialogs : public Dialogs {
public:
    int askYesNo(const QString& text) override;
    int inform(const QString& text) override;

    void queueAnswer(int answer) { answers.enqueue(answer); }
    void queueAnswers(std::initializer_list<int> list);
    void setDefaultAnswer(int answer) { fallback = answer; }
    // Runs inside the question, as a real modal box would let events run.
    void setDuringQuestion(std::function<void(const QString&)> hook) { during = std::move(hook); }

    QStringList questions;
    QStringList informations;

private:
    QQueue<int> answers;
    int fallback = No;
    std::function<void(const QString&)> during;
};

// For unattended runs: prints every box on standard output and answers Yes.
class ConsoleDialogs : public Dialogs {
public:
    using Printer = std::function<void(const QString&)>;
    explicit ConsoleDialogs(Printer printer) : print(std::move(printer)) {}
    int askYesNo(const QString& text) override;
    int inform(const QString& text) override;

private:
    Printer print;
};

} // namespace platform
