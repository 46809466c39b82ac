// SPDX-License-Identifier: MIT
// console-driver: a test tool, itself a Windows console program. It runs a
// program in a new console of its own, types keys into that console as a
// person at the keyboard would, and writes the final screen to its standard
// output. The console has no window, so under wine no display is needed.
//
// Usage: console-driver LIMIT_MS PROGRAM [ARGUMENT...] < SCRIPT
// The script has one step a line:
//   wait TEXT    waits until the screen, read up to the cursor, ends in TEXT
//   type TEXT    types the characters of TEXT
//   key enter    presses Enter
//   key ctrl-z   presses Ctrl-Z
// After the last step it waits for the program to exit and writes the screen:
// each row without its trailing blanks and ended by "\n", up to the last row
// that is not blank. Its exit status is then the program's. A bad script, a
// failed call, or a run longer than LIMIT_MS in all (a wait for a text or for
// the exit that never ends) makes it write the screen so far, say why on
// standard error, end the program and exit with status 125.

#include <windows.h>

#include <string>
#include <vector>

namespace {

constexpr int kFailed = 125;

struct Console {
    HANDLE out = nullptr; // the driver's own standard output and error, kept
    HANDLE err = nullptr; // from before it attaches to the program's console
    HANDLE input = INVALID_HANDLE_VALUE;
    HANDLE screen = INVALID_HANDLE_VALUE;
    PROCESS_INFORMATION program{};
    ULONGLONG deadline = 0;
};

void writeAll(HANDLE handle, const std::string &bytes) {
    DWORD written = 0;
    for (std::size_t done = 0; done < bytes.size(); done += written) {
        if (WriteFile(handle, bytes.data() + done, static_cast<DWORD>(bytes.size() - done),
                      &written, nullptr) == 0) {
            return; // nobody to tell
        }
    }
}

std::string utf8(const std::wstring &text) {
    const int length = static_cast<int>(text.size());
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), length, bytes.data(), size, nullptr, nullptr);
    return bytes;
}

std::wstring wide(const std::string &bytes) {
    const int length = static_cast<int>(bytes.size());
    const int size = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), length, nullptr, 0);
    std::wstring text(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, bytes.data(), length, text.data(), size);
    return text;
}

// The screen buffer's rows, each without its trailing blanks, and where the
// cursor stands. An empty list when the screen cannot be read.
std::vector<std::wstring> readRows(const Console &console, COORD &cursor) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (GetConsoleScreenBufferInfo(console.screen, &info) == 0) {
        return {};
    }
    cursor = info.dwCursorPosition;
    const auto width = static_cast<std::size_t>(info.dwSize.X);
    std::wstring cells(width * static_cast<std::size_t>(info.dwSize.Y), L' ');
    DWORD read = 0;
    if (ReadConsoleOutputCharacterW(console.screen, cells.data(), static_cast<DWORD>(cells.size()),
                                    COORD{0, 0}, &read) == 0) {
        return {};
    }
    std::vector<std::wstring> rows;
    for (std::size_t start = 0; start < read; start += width) {
        std::wstring row = cells.substr(start, width);
        row.erase(row.find_last_not_of(L' ') + 1);
        rows.push_back(row);
    }
    return rows;
}

std::string screenText(const Console &console) {
    COORD cursor{};
    std::vector<std::wstring> rows = readRows(console, cursor);
    while (!rows.empty() && rows.back().empty()) {
        rows.pop_back();
    }
    std::wstring text;
    for (const std::wstring &row : rows) {
        text += row + L'\n';
    }
    return utf8(text);
}

[[noreturn]] void fail(const Console &console, const std::string &why) {
    if (console.screen != INVALID_HANDLE_VALUE) {
        writeAll(console.out, screenText(console));
    }
    writeAll(console.err, "console-driver: " + why + "\n");
    if (console.program.hProcess != nullptr) {
        TerminateProcess(console.program.hProcess, kFailed);
    }
    ExitProcess(kFailed);
}

[[noreturn]] void failCall(const Console &console, const std::string &call) {
    fail(console, call + " failed with error " + std::to_string(GetLastError()));
}

bool programHasExited(const Console &console) {
    return WaitForSingleObject(console.program.hProcess, 0) == WAIT_OBJECT_0;
}

void checkTime(const Console &console, const std::string &what) {
    if (GetTickCount64() > console.deadline) {
        fail(console, "out of time waiting for " + what);
    }
}

// Waits until the text from the top of the screen to the cursor ends in text:
// the program has written it and waits there. The cursor's row counts up to
// the cursor, blanks and all, so a prompt's trailing space is waited for too.
void waitFor(const Console &console, const std::wstring &text) {
    const std::string what = "'" + utf8(text) + "'";
    for (;;) {
        // Checked before the screen is read: a program that writes the text
        // and exits has written it by then.
        const bool exited = programHasExited(console);
        COORD cursor{};
        const std::vector<std::wstring> rows = readRows(console, cursor);
        if (rows.size() <= static_cast<std::size_t>(cursor.Y)) {
            failCall(console, "reading the screen");
        }
        std::wstring shown;
        for (std::size_t y = 0; y < static_cast<std::size_t>(cursor.Y); ++y) {
            shown += rows[y] + L'\n';
        }
        std::wstring last = rows[static_cast<std::size_t>(cursor.Y)];
        last.resize(static_cast<std::size_t>(cursor.X), L' ');
        shown += last;
        if (shown.size() >= text.size() &&
            shown.compare(shown.size() - text.size(), text.size(), text) == 0) {
            return;
        }
        if (exited) {
            fail(console, "the program exited before the screen showed " + what);
        }
        checkTime(console, what);
        Sleep(5);
    }
}

INPUT_RECORD keyEvent(bool down, WORD virtualKey, wchar_t character, DWORD controlKeys) {
    INPUT_RECORD record{};
    record.EventType = KEY_EVENT;
    record.Event.KeyEvent.bKeyDown = down ? TRUE : FALSE;
    record.Event.KeyEvent.wRepeatCount = 1;
    record.Event.KeyEvent.wVirtualKeyCode = virtualKey;
    record.Event.KeyEvent.uChar.UnicodeChar = character;
    record.Event.KeyEvent.dwControlKeyState = controlKeys;
    return record;
}

// A key goes down and comes up again, as on a keyboard.
void press(const Console &console, WORD virtualKey, wchar_t character, DWORD controlKeys = 0) {
    const INPUT_RECORD records[] = {keyEvent(true, virtualKey, character, controlKeys),
                                    keyEvent(false, virtualKey, character, controlKeys)};
    DWORD written = 0;
    if (WriteConsoleInputW(console.input, records, 2, &written) == 0 || written != 2) {
        failCall(console, "WriteConsoleInputW");
    }
}

// The key of a typed character on a US keyboard, for the digits, letters,
// space and minus; the console's line editing takes the character itself.
WORD virtualKeyOf(wchar_t character) {
    if ((character >= L'0' && character <= L'9') || (character >= L'A' && character <= L'Z')) {
        return character;
    }
    if (character >= L'a' && character <= L'z') {
        return static_cast<WORD>(character - L'a' + L'A');
    }
    if (character == L' ') {
        return VK_SPACE;
    }
    return character == L'-' ? VK_OEM_MINUS : 0;
}

// One argument as the program's C runtime splits its command line again:
// in quotes, with a quote and the backslashes before it escaped.
std::wstring quoted(const std::wstring &argument) {
    std::wstring text = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t character : argument) {
        if (character == L'\\') {
            ++backslashes;
            continue;
        }
        text.append(character == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        text += character;
        backslashes = 0;
    }
    return text.append(2 * backslashes, L'\\') + L'"';
}

std::string readAll(HANDLE handle) {
    std::string bytes;
    char chunk[4096];
    DWORD read = 0;
    while (ReadFile(handle, chunk, sizeof chunk, &read, nullptr) != 0 && read > 0) {
        bytes.append(chunk, read);
    }
    return bytes;
}

// The attached console's input buffer (CONIN$) or active screen buffer
// (CONOUT$), whatever the driver's own standard handles are.
HANDLE openConsole(const wchar_t *name) {
    return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_EXISTING, 0, nullptr);
}

struct Step {
    std::string command; // "wait", "type" or "key"
    std::wstring text;
};

std::vector<Step> parseScript(const Console &console, const std::string &script) {
    std::vector<Step> steps;
    std::size_t start = 0;
    while (start < script.size()) {
        std::size_t end = script.find('\n', start);
        end = end == std::string::npos ? script.size() : end;
        const std::string line = script.substr(start, end - start);
        start = end + 1;
        const std::size_t space = line.find(' ');
        const std::string command = line.substr(0, space);
        const std::wstring text = space == std::string::npos ? L"" : wide(line.substr(space + 1));
        const bool known = command == "wait" || command == "type" ||
                           (command == "key" && (text == L"enter" || text == L"ctrl-z"));
        if (!known || space == std::string::npos) {
            fail(console, "not a step of a script: '" + line + "'");
        }
        steps.push_back({command, text});
    }
    return steps;
}

void run(const Console &console, const Step &step) {
    if (step.command == "wait") {
        waitFor(console, step.text);
    } else if (step.command == "type") {
        for (const wchar_t character : step.text) {
            press(console, virtualKeyOf(character), character);
        }
    } else if (step.text == L"enter") {
        press(console, VK_RETURN, L'\r');
    } else {
        press(console, 'Z', 0x1a, LEFT_CTRL_PRESSED); // Ctrl-Z types the character 26
    }
}

} // namespace

int wmain(int argc, wchar_t **argv) {
    Console console;
    console.out = GetStdHandle(STD_OUTPUT_HANDLE);
    console.err = GetStdHandle(STD_ERROR_HANDLE);
    if (argc < 3) {
        fail(console, "usage: console-driver LIMIT_MS PROGRAM [ARGUMENT...] < SCRIPT");
    }
    console.deadline = GetTickCount64() + std::wcstoul(argv[1], nullptr, 10);
    const std::vector<Step> steps = parseScript(console, readAll(GetStdHandle(STD_INPUT_HANDLE)));

    std::wstring commandLine = quoted(argv[2]);
    for (int k = 3; k < argc; ++k) {
        commandLine += L" " + quoted(argv[k]);
    }
    // Without a window and without handles of the driver's: the program's
    // standard streams are its new console's.
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                       nullptr, nullptr, &startup, &console.program) == 0) {
        failCall(console, "CreateProcessW");
    }
    // A process has one console at most; the program's may not be ready at
    // once.
    FreeConsole();
    while (AttachConsole(console.program.dwProcessId) == 0) {
        checkTime(console, "the program's console");
        Sleep(5);
    }
    console.input = openConsole(L"CONIN$");
    console.screen = openConsole(L"CONOUT$");
    if (console.input == INVALID_HANDLE_VALUE || console.screen == INVALID_HANDLE_VALUE) {
        failCall(console, "opening the console");
    }

    for (const Step &step : steps) {
        run(console, step);
    }
    // The console stays while the driver is attached to it, so its screen
    // can be read once the program has gone.
    const ULONGLONG now = GetTickCount64();
    const DWORD left = now < console.deadline ? static_cast<DWORD>(console.deadline - now) : 0;
    if (WaitForSingleObject(console.program.hProcess, left) != WAIT_OBJECT_0) {
        fail(console, "out of time waiting for the program to exit");
    }
    DWORD status = 0;
    GetExitCodeProcess(console.program.hProcess, &status);
    writeAll(console.out, screenText(console));
    return static_cast<int>(status);
}
