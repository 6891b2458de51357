#include "host/help_page.h"

#include "host/host_options.h"

namespace host {

std::string help_page() {
    return "Usage: mirupix [host options] [options] filename...\n"
           "Shows JPEG files as the MS-DOS viewer of the PC-9801 and its Chromaplane board\n"
           "did, on a simulated machine; the program's own listing and messages are in\n"
           "Japanese. After a run that fails, one line on standard error says in English\n"
           "which file it was and why.\n"
           "\n"
           "Options of the program (\"-\" or \"/\", either case; the value follows the letter):\n"
           "  -mN  output mode: 0 colour full size, 1 monochrome, 2 half size, 3 block, (0)\n"
           "       5 fitted to a width of 640, 6 fitted to 640 x 400, 8 one-eighth quick\n"
           "  -lN  upper limit of the frame width, 640 to 1280                       (1280)\n"
           "  -oN  horizontal offset of the part shown at the screen's left edge        (0)\n"
           "  -cN  clear the screen: 0 never, 1 for a picture smaller than it, 2 always (1)\n"
           "  -iN  information: 0 and 1 name, size, comments (0 also no key wait),      (1)\n"
           "       2 every marker, 3 tables and components, 5 restart markers too\n"
           "  -wN  wait for keys after each picture: 0 no, 1 yes                        (1)\n"
           "  -eN  board at the end: 0 back to the compatible mode, 1 left extended     (0)\n"
           "  -y   every image of a file, each below the previous one                 (off)\n"
           "  -?   the program's usage text, in Japanese\n"
           "\n"
           "File names: \".jpg\" is added to a name without an extension. The program\n"
           "expands its own wildcards * and ? (quoted: 'photos/*.jpg'); several names, as\n"
           "the shell expands them, run the program once for each, in order, until ESC.\n"
           "Paths: \"\\\" and \"/\" separate directories; \"A:/\" is the root of the host. An\n"
           "argument that begins with \"/\" and whose first part is a host directory\n"
           "(/home/me/pic.jpg) is taken as A:/home/me/pic.jpg; any other stays an option\n"
           "(/m6). After \"--\" the arguments go to the program as they stand, as one\n"
           "command line typed at the MS-DOS prompt, and go to every run of the names\n"
           "before \"--\": \"mirupix -- a.jpg b.jpg\" is refused by the program, which takes\n"
           "one name.\n"
           "\n"
           "Host options (taken out before the program sees its command line):\n" +
           host_options_help() +
           "\n"
           "Keys while a picture is shown:\n"
           "  cursor keys          scroll while held (with SHIFT: one step per key repeat)\n"
           "  8 2 4 6              scroll up, down, left, right until a key or the edge\n"
           "  Page Up, Page Down   zoom in (x2, x4, x8), zoom out (1/2, 1/4)\n"
           "  Home                 normal scale, the left edge, the first line the frame\n"
           "                       holds\n"
           "  space, Return        the next file\n"
           "  ESC                  end the run, the picture stays on the screen\n"
           "  Ctrl-C, closing the window   break: exit code 2 (SIGTERM and SIGHUP alike)\n"
           "  Ctrl-Z               (terminal) stop: the terminal back to the shell until fg\n"
           "  F11                  (window) full screen, and back\n"
           "  any key              (window, after the last file) close the held last screen\n"
           "\n"
           "Exit codes: 0 normal end (also after ESC); 1 usage shown; 2 bad command line,\n"
           "file not found or not openable, the break key, a bad host option, a key script\n"
           "or host output file that cannot serve; 3 bad JPEG data; 4 board missing or\n"
           "failing, band memory short, unsupported image layout; 5 expanded memory could\n"
           "not be mapped. With several names: 0 when every run ended with 0, else the\n"
           "last failing run's.\n"
           "\n"
           "Examples:\n"
           "  mirupix -m6 ~/photos/*.jpg          each photo fitted to the screen\n"
           "  mirupix -w0 -i2 pic.jpg > list.txt  the marker listing, in UTF-8\n";
}

std::string version_text() {
    // The program's version is the one its title line prints.
    return "mirupix " MIRUPIX_VERSION "\n"
           "the program: JPEG Viewer for Chromaplane  Ver 1.04, on a simulated PC-9801\n";
}

}  // namespace host
