// LayoutChecker: checks a whole layout file without building anything: every screen (child of the
// root) and every widget element in it, against the same element table and rules the builder uses.
// Each problem is printed as "FILE:LINE: message". Used by `gameclient --check-layout FILE`.
#pragma once

#include <cstdio>

class LayoutDiagnostics;
class TiXmlDocument;

class LayoutChecker {
public:
    // Checks the layout file at `path` (read as given, else through the file search paths; images
    // and files it names are looked up through the search paths). Prints every problem to `out`
    // and returns the number of problems (the file not being readable or well-formed counts as
    // one).
    static int checkFile(const char* path, std::FILE* out);
    // Checks an already parsed document, reporting to `diag` (the document's value names the file).
    // Returns the number of problems found.
    static int checkDocument(const TiXmlDocument& document, LayoutDiagnostics& diag);
};

// The host's entry: checkFile's result turned into an exit status (0: no problem, 1: problems).
int checkLayoutFile(const char* path, std::FILE* out);
