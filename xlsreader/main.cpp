// kestrix-xls-reader PATH [SHEET HEADING]
//
// Opens the workbook at PATH with FreeXL and writes the result to its standard output, every number
// as 4 bytes in the machine's order: the status (0, a FreeXL error code, or kNoSheet / kNoColumn);
// with SHEET and HEADING and status 0, the number of rows of the column below its heading, then
// every row's cell: its length and its UTF-8 bytes, or -1 (empty or unreadable), or -2 and the 8
// bytes of a double (the program writes numbers as it writes them everywhere). The rows end after
// the last row whose cell in the column is not empty.
//
// The program that starts it bounds its time and what it reads back; the memory limit is set here,
// before the workbook is opened, and a workbook that needs more is answered with FreeXL's
// FREEXL_INSUFFICIENT_MEMORY.
#include <freexl.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

constexpr int32_t kNoSheet = 1;
constexpr int32_t kNoColumn = 2;
// Address space for the reader: a full sheet (65536 x 256 cells) needs about 270 MB.
constexpr rlim_t kMemoryLimit = 512ull * 1024 * 1024;

std::string g_out;
bool g_outOfMemory = false;

void Put(int32_t value)
{
    g_out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

void PutText(const std::string& text)
{
    Put(static_cast<int32_t>(text.size()));
    g_out += text;
}

// Writes everything gathered and ends the program. A workbook that ran into the memory limit
// anywhere is refused as such: FreeXL passes over some failed allocations and reports a workbook
// with sheets missing.
[[noreturn]] void Finish()
{
    if (g_outOfMemory) {
        g_out.clear();
        Put(FREEXL_INSUFFICIENT_MEMORY);
    }
    for (size_t done = 0; done < g_out.size();) {
        const ssize_t n = ::write(STDOUT_FILENO, g_out.data() + done, g_out.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            ::_exit(3);
        done += static_cast<size_t>(n);
    }
    ::_exit(0);
}

[[noreturn]] void Status(int32_t status)
{
    g_out.clear();
    Put(status);
    Finish();
}

bool IsText(const FreeXL_CellValue& v)
{
    return v.type == FREEXL_CELL_TEXT || v.type == FREEXL_CELL_SST_TEXT || v.type == FREEXL_CELL_DATE ||
           v.type == FREEXL_CELL_DATETIME || v.type == FREEXL_CELL_TIME;
}

// A cell: an integer in decimal, a double as it is, a text as it stands; -1 for an empty cell or
// a type without a text form.
void PutCell(const void* handle, unsigned row, unsigned short column)
{
    FreeXL_CellValue v;
    if (freexl_get_cell_value(handle, row, column, &v) != FREEXL_OK) {
        Put(-1);
    } else if (v.type == FREEXL_CELL_INT) {
        PutText(std::to_string(v.value.int_value));
    } else if (v.type == FREEXL_CELL_DOUBLE) {
        Put(-2);
        g_out.append(reinterpret_cast<const char*>(&v.value.double_value), sizeof v.value.double_value);
    } else if (IsText(v) && v.value.text_value) {
        PutText(v.value.text_value);
    } else {
        Put(-1);
    }
}

} // namespace

// The allocator is glibc's; these only note that an allocation failed.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void __libc_free(void* p);

void* malloc(size_t size)
{
    void* p = __libc_malloc(size);
    g_outOfMemory = g_outOfMemory || (!p && size);
    return p;
}

void* calloc(size_t count, size_t size)
{
    void* p = __libc_calloc(count, size);
    g_outOfMemory = g_outOfMemory || (!p && count && size);
    return p;
}

void* realloc(void* old, size_t size)
{
    void* p = __libc_realloc(old, size);
    g_outOfMemory = g_outOfMemory || (!p && size);
    return p;
}

void free(void* p)
{
    __libc_free(p);
}
}

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 4)
        return 2;
    const rlimit memory{kMemoryLimit, kMemoryLimit};
    if (::setrlimit(RLIMIT_AS, &memory) != 0)
        return 2;

    const void* handle = nullptr;
    const int opened = freexl_open(argv[1], &handle);
    if (opened != FREEXL_OK)
        Status(opened);
    if (argc == 2)
        Status(FREEXL_OK);

    unsigned int sheets = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK)
        Status(kNoSheet);
    bool selected = false;
    for (unsigned int i = 0; i < sheets && i <= 0xFFFF && !selected; ++i) {
        const char* name = nullptr;
        if (freexl_get_worksheet_name(handle, static_cast<unsigned short>(i), &name) == FREEXL_OK && name &&
            std::strcmp(name, argv[2]) == 0)
            selected = freexl_select_active_worksheet(handle, static_cast<unsigned short>(i)) == FREEXL_OK;
    }
    if (!selected)
        Status(kNoSheet);

    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK || rows == 0)
        Status(kNoColumn);
    for (unsigned short c = 0; c < columns; ++c) {
        FreeXL_CellValue v;
        if (freexl_get_cell_value(handle, 0, c, &v) != FREEXL_OK || !IsText(v) || !v.value.text_value ||
            std::strcmp(v.value.text_value, argv[3]) != 0)
            continue;
        unsigned int end = 1;
        for (unsigned int r = rows; r > 1; --r) {
            FreeXL_CellValue cell;
            if (freexl_get_cell_value(handle, r - 1, c, &cell) != FREEXL_OK || cell.type != FREEXL_CELL_NULL) {
                end = r;
                break;
            }
        }
        Put(FREEXL_OK);
        Put(static_cast<int32_t>(end - 1));
        for (unsigned int r = 1; r < end; ++r)
            PutCell(handle, r, c);
        Finish();
    }
    Status(kNoColumn);
}
