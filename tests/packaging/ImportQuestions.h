#pragma once
// The copy questions of the import answered from a script, with every question and message recorded.
#include "packaging/AssetImport.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

struct RecordedQuestions : assetimport::Questions
{
    using Answer = assetimport::Answer;

    Answer CreateFolder(const std::string& folder) override { return Next("create " + folder); }
    Answer Overwrite(const std::string& path) override { return Next("overwrite " + path); }
    // The first line of each message (the reason follows on the next).
    void Error(const std::string& text) override { asked.push_back("error " + text.substr(0, text.find('\n'))); }
    Answer Next(const std::string& question)
    {
        asked.push_back(question);
        if (answers.empty()) {
            if (!answerYesWhenOut) ADD_FAILURE() << "unexpected question: " << question;
            return answerYesWhenOut ? Answer::Yes : Answer::Cancel;
        }
        const Answer answer = answers.front();
        answers.pop_front();
        return answer;
    }

    std::deque<Answer> answers;
    std::vector<std::string> asked;
    // Once the script is used up: Yes, or a failure of the test (and Cancel).
    bool answerYesWhenOut = false;
};
