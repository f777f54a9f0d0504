// pipe_host ENGINE.exe: starts the engine the way a Windows GUI does, on two anonymous pipes
// (CreatePipe, CreateProcess), and relays our standard input to it and its output to our
// standard output, then ends with its exit code. A test-only program: under wine the engine's
// input poll then meets a real Windows pipe, whatever kind of input the host itself was given.
#include <cstdio>
#include <string>
#include <windows.h>

namespace {

struct Pipe {
    HANDLE read = nullptr;
    HANDLE write = nullptr;
};

// Both ends inheritable at first; the end we keep is then made private, so the engine inherits
// only its own ends and sees the end of input when we close ours.
Pipe make_pipe(bool child_reads)
{
    SECURITY_ATTRIBUTES inheritable { sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE };
    Pipe pipe;
    if (!CreatePipe(&pipe.read, &pipe.write, &inheritable, 0)) return {};
    SetHandleInformation(child_reads ? pipe.write : pipe.read, HANDLE_FLAG_INHERIT, 0);
    return pipe;
}

bool write_all(HANDLE to, const char* bytes, DWORD count)
{
    while (count > 0) {
        DWORD written = 0;
        if (!WriteFile(to, bytes, count, &written, nullptr) || written == 0) return false;
        bytes += written;
        count -= written;
    }
    return true;
}

// Copies until the source ends or the destination refuses.
void relay(HANDLE from, HANDLE to)
{
    char chunk[4096];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(from, chunk, sizeof chunk, &got, nullptr) || got == 0) return;
        if (!write_all(to, chunk, got)) return;
    }
}

HANDLE engine_input = nullptr;

DWORD WINAPI relay_input(void*)
{
    relay(GetStdHandle(STD_INPUT_HANDLE), engine_input);
    // Our input has ended: so has the engine's, as when a GUI closes the pipe.
    CloseHandle(engine_input);
    return 0;
}

// A job that ends the engine when the host goes, even when the host is killed: a test that
// gives up on the host leaves no engine behind.
HANDLE job_ending_with_us()
{
    const HANDLE job = CreateJobObjectW(nullptr, nullptr);
    if (job == nullptr) return nullptr;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits {};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
    return job;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: pipe_host ENGINE.exe\n", stderr);
        return 2;
    }
    const Pipe to_engine = make_pipe(true);
    const Pipe from_engine = make_pipe(false);
    if (to_engine.read == nullptr || from_engine.read == nullptr) {
        std::fputs("pipe_host: CreatePipe failed\n", stderr);
        return 2;
    }
    HANDLE errors = nullptr;
    DuplicateHandle(GetCurrentProcess(), GetStdHandle(STD_ERROR_HANDLE), GetCurrentProcess(),
        &errors, 0, TRUE, DUPLICATE_SAME_ACCESS);

    STARTUPINFOA startup {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = to_engine.read;
    startup.hStdOutput = from_engine.write;
    startup.hStdError = errors;
    std::string command_line = std::string("\"") + argv[1] + "\"";
    PROCESS_INFORMATION engine {};
    const HANDLE job = job_ending_with_us();
    if (!CreateProcessA(argv[1], command_line.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED,
            nullptr, nullptr, &startup, &engine)) {
        std::fprintf(stderr, "pipe_host: cannot start %s (error %lu)\n", argv[1],
            static_cast<unsigned long>(GetLastError()));
        return 2;
    }
    if (job != nullptr) AssignProcessToJobObject(job, engine.hProcess);
    ResumeThread(engine.hThread);
    CloseHandle(engine.hThread);
    // Only the engine may hold its ends, or neither side would ever see the other's end.
    CloseHandle(to_engine.read);
    CloseHandle(from_engine.write);
    if (errors != nullptr) CloseHandle(errors);

    engine_input = to_engine.write;
    const HANDLE input_thread = CreateThread(nullptr, 0, relay_input, nullptr, 0, nullptr);
    if (input_thread == nullptr) CloseHandle(engine_input);

    relay(from_engine.read, GetStdHandle(STD_OUTPUT_HANDLE));
    WaitForSingleObject(engine.hProcess, INFINITE);
    DWORD exit_code = 2;
    GetExitCodeProcess(engine.hProcess, &exit_code);
    // Not ExitProcess: wine allows a process half a second between closing its link to the wine
    // server and its end, then kills it, and ExitProcess runs the C library's and wine's exit
    // handlers in that window, which a loaded machine can outlast: the test would see "killed by
    // signal 9" instead of the engine's status. Ending at once loses nothing, as every byte went
    // straight to a handle; the input thread may still wait for a line that never comes.
    TerminateProcess(GetCurrentProcess(), exit_code);
    return static_cast<int>(exit_code);
}
