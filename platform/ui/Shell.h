#pragma once
// The shell's "find the program for a file" and "open": results follow the
// Windows calls, a value above 32 is success.
//
// The desktop handler is xdg-open, started with the file as its one argument
// (an argument vector, never a shell command line), so no character of the
// file name can change what runs.

#include <string>

namespace kui {

inline constexpr int SE_ERR_FNF = 2;       // the file does not exist / could not start
inline constexpr int SE_ERR_NOASSOC = 31;  // no program is associated
inline constexpr int kShellOk = 42;

class ShellService {
public:
    virtual ~ShellService() = default;
    // Finds the program that opens file; on success sets program.
    virtual int FindExecutable(const std::string& file, std::string& program) = 0;
    // Starts program with parameters as its only argument.
    virtual int ShellExecute(const std::string& operation, const std::string& program,
        const std::string& parameters) = 0;
};

ShellService* SetShellService(ShellService* service);
ShellService& Shell();  // the installed service, else the desktop one

// The desktop's: xdg-open found on PATH, started detached. A file counts as
// associated when the desktop names a default application for its type
// (xdg-mime) whose desktop entry exists.
class DesktopShell final : public ShellService {
public:
    int FindExecutable(const std::string& file, std::string& program) override;
    int ShellExecute(const std::string& operation, const std::string& program,
        const std::string& parameters) override;
};

}  // namespace kui
