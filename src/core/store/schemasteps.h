#pragma once

#include <functional>
#include <vector>

class Book;
struct PasswordSettings;

// The upgrade chain of a book's schema: one step from each version to the next.
//
// A new version adds its step at the end of all() (in schemasteps.cpp), raises
// BookSchema::currentVersion() to the step's target and lets BookSchema::create write the
// same tables, most simply through a function of SchemaTables that both call. The runner in
// schema.cpp gives each step its own transaction, the new row of Versioninfo and the record
// of the rows it left for the journal.
namespace SchemaSteps {

struct Step {
    const char* from;
    const char* to;
    std::function<void(Book&, const PasswordSettings&)> run;
    bool addsMainPassword = false; // the step adds the column of the main password
};

// Every step, oldest first.
const std::vector<Step>& all();

} // namespace SchemaSteps
