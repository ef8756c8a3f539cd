// The step pages' buttons: an exercise made in separate steps (tree, files,
// decoys) under a folder given as parent plus name.
//
// Each function is the work of one button of the window and reports through
// g.ui as the button does. Writer errors (FileError) pass on to the caller.
#pragma once

#include "core/generator.h"

namespace quill {

// "Создать дерево" (bbDoDirsClick): checks the parent and name (CheckPaths),
// asks before deleting an existing folder, creates the folder and a fresh
// tree in it, logs the folders. Returns true when the tree has at least one
// folder (the window then brings the files page forward).
bool DoDirs(Generator& g);

// "Считать дерево" (bbReadDirClick): checks the parent and name, reads the
// existing tree into g.SLDirs, logs the folders. Returns true when it found
// at least one folder.
bool ReadDir(Generator& g);

// "Создать файлы из фрагментов фраз" (bbDoFilesClick): hides the phrases in
// the tree of g.SLDirs, writes "Задание.txt", "Задания.exe" and "Ответы.txt"
// into g.Quill and sets the decoy count to three times the chain files
// written. Without folders shows "Нет списка путей!" and does nothing.
void DoFiles(Generator& g);

// "Создать пустышки" (bbDoBlankClick): writes g.settings.count_blank decoys.
void DoBlank(Generator& g);

}  // namespace quill
