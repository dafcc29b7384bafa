// The files a batch writes and reads, told apart before any is touched.
#pragma once

#include <optional>
#include <string>

#include "survey/survey_options.h"

// The first two of the batch's files that are one file, named in one line
// for the refusal; empty when they are all apart. The files are standard
// output, --map, --metadata and --record, and --from (standard input for
// --from -, but for a terminal), which no output may be. What exists is one file by its device and
// inode (so /dev/stdout and links are caught), what does not yet by the path it resolves to; what
// throws away all it is given (/dev/null) is never one with another.
std::string sameFileConflict(const SurveyOptions& survey,
                             const std::optional<std::string>& recordPath);

// The dialogue's --record and --explain when they are one file, told as
// above; empty when they are apart.
std::string dialogueFileConflict(const std::optional<std::string>& recordPath,
                                 const std::optional<std::string>& explainPath);
