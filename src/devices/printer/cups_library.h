#pragma once
#include <cups/cups.h>
#include <cups/ppd.h>

#include <string>

// Every CUPS client function the printer room calls.
#define ORVEL_CUPS_FUNCTIONS(F)                                                                           \
    F(cupsGetDests2) F(cupsFreeDests) F(cupsGetNamedDest) F(cupsCopyDestInfo) F(cupsFreeDestInfo)           \
    F(cupsFindDestSupported) F(cupsFindDestDefault) F(cupsCheckDestSupported) F(cupsGetDestMediaDefault)    \
    F(cupsGetDestMediaCount) F(cupsGetDestMediaByIndex) F(cupsLocalizeDestMedia) F(cupsLocalizeDestValue)   \
    F(cupsGetPPD2) F(cupsCreateJob) F(cupsStartDocument) F(cupsWriteRequestData) F(cupsFinishDocument)      \
    F(cupsCancelJob2) F(cupsLastError) F(cupsLastErrorString) F(cupsAddOption) F(cupsFreeOptions) F(cupsGetOption)                            \
    F(ippGetBoolean) F(ippGetCount) F(ippGetRange) F(ippGetResolution) F(ippGetString) F(ippGetValueTag)    \
    F(pwgMediaForPWG)                                                                                       \
    F(ppdOpenFile) F(ppdClose) F(ppdMarkDefaults) F(ppdFindOption) F(ppdFindChoice) F(ppdFindMarkedChoice)  \
    F(ppdFindAttr)

// The CUPS client library, opened on first use instead of at start-up: it
// pulls in some twenty more libraries (TLS, Kerberos, service discovery)
// whose loading every process would pay for, though only printing and the
// printer queries need them. The functions are members of the same names,
// so a call reads Cups().cupsGetDests2(...).
//
// When the file cannot be opened or lacks one of the functions, Loaded()
// is false and every member is null; the printer room then answers as it
// does for a scheduler it cannot reach: no printers.
class TCupsLibrary {
public:
    static constexpr const char* DefaultFile = "libcups.so.2";

    explicit TCupsLibrary(const std::string& file);
    TCupsLibrary(const TCupsLibrary&) = delete;
    TCupsLibrary& operator=(const TCupsLibrary&) = delete;

    bool Loaded() const { return FProblem.empty(); }
    // Why the library cannot be used; empty when it can.
    const std::string& Problem() const { return FProblem; }

    // The process's library, opened on the first call.
    static const TCupsLibrary& Instance();

// The deprecated PPD functions are the interface CUPS offers for queues
// with a driver.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#define ORVEL_CUPS_MEMBER(name) decltype(&::name) name = nullptr;
    ORVEL_CUPS_FUNCTIONS(ORVEL_CUPS_MEMBER)
#undef ORVEL_CUPS_MEMBER
#pragma GCC diagnostic pop

private:
    // Opens file (the default one when empty) from the next call of
    // Instance() on and returns the file it replaces. Only the scoped
    // override of the tests calls it; no reference to the previous
    // instance may be held across it.
    friend class TScopedCupsLibrary;
    static std::string ExchangeFile(const std::string& file);

    std::string FProblem;
};

inline const TCupsLibrary& Cups()
{
    return TCupsLibrary::Instance();
}
