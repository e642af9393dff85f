#pragma once
// velmora-render --out-dir DIR [-j N] INPUT...: a whole archive in one run.
// Each input is rendered as the same options would render it alone, to
// DIR/NAME.png (NAME its file name without the extension) and, with --gif,
// to GIFDIR/NAME.gif. N threads take the inputs in turn from one queue, and
// each holds one input's work at a time, so memory stays the same whatever
// the number of inputs. An input's outputs are written together when it is
// done, then synced and put in place by a committer thread (a bounded
// number of inputs wait for it); one that fails is named on standard error
// and the others go on.
#include "platform/file_writer.h"
#include "render/render_command.h"
#include "shell/entry.h"

namespace velmora::render {

// The run: status 0, or 2 when any input failed or was refused. Before
// anything is rendered: DIR (and the GIF folder) must be writable folders,
// or it throws RenderFailure; an input whose NAME an earlier input has, or
// whose output would replace an input (by its name, a link or a hard
// link), is refused and named. Every file goes through `system`: each
// one's bytes synced before its rename, the folders synced once at the end.
int RunArchive(const Options& options, EntryTable entries, const RenderStreams& streams,
               WriterSystem& system = WriterSystem::Real());

}  // namespace velmora::render
