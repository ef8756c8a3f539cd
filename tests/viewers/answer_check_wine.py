#!/usr/bin/python3
"""An exercise whose task program checks answers, made by the generator
under Wine with its answer keys (--answer-check --answers): the phrases are
read back from "Ответы.txt", the completion code from it and from
"Ответы.pdf" (poppler's pdftotext), and viewer_tests types them into
"Задания.exe" (AnswerCheckExercise): chain 1 first with one word wrong,
then every chain in capitals, with "Ё", doubled blanks and punctuation;
the code the program shows at the end must be the keys' code.
Usage: answer_check_wine.py QUILLGEN_CLI VIEWER_TESTS VIEWERS_DIR SCREENSHOTS_DIR
Uses WINEPREFIX and DISPLAY from the environment."""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from answer_keys import CODE_LINE, careless, one_word_wrong, phrases_of  # noqa: E402
from wine import wine, windows_path  # noqa: E402

CLI, VIEWER_TESTS, VIEWERS, SCREENSHOTS = sys.argv[1:5]
failures = []

with tempfile.TemporaryDirectory() as tmp:
    folder, keys = os.path.join(tmp, "урок"), os.path.join(tmp, "ключ")
    r = wine(CLI, "--seed", "29", "--answer-check", "--yes", "--answers", windows_path(keys), windows_path(folder),
             timeout=300)
    if r.returncode != 0:
        sys.exit(f"quillgen-cli failed ({r.returncode}): {r.stderr.decode(errors='replace')}")
    with open(os.path.join(keys, "Ответы.txt"), encoding="utf-8-sig") as f:
        answers = f.read()
    txt_code = CODE_LINE.search(answers)
    pdf = subprocess.run(["pdftotext", os.path.join(keys, "Ответы.pdf"), "-"], capture_output=True, text=True).stdout
    pdf_code = CODE_LINE.search(pdf)
    if not txt_code or not pdf_code or txt_code.group(1) != pdf_code.group(1):
        sys.exit(f"the keys disagree on the completion code: {txt_code and txt_code.group(0)!r} in Ответы.txt, "
                 f"{pdf_code and pdf_code.group(0)!r} in Ответы.pdf")
    phrases = phrases_of(answers)
    if len(phrases) != 10:
        sys.exit(f"{len(phrases)} phrases in Ответы.txt, not 10")

    wrong = one_word_wrong(phrases[0])
    script = [f"code {txt_code.group(1)}", f"wrong\t1\t{wrong}"]
    script += [f"right\t{i + 1}\t{careless(p)}" for i, p in enumerate(phrases)]
    script_file = os.path.join(tmp, "typed.txt")
    with open(script_file, "w", encoding="utf-8") as f:
        f.write("\n".join(script) + "\n")
    r = wine(VIEWER_TESTS, "--gtest_filter=AnswerCheckExercise.*", f"--viewers={VIEWERS}",
             f"--screenshots={SCREENSHOTS}", f"--exercise={windows_path(folder)}",
             f"--answers-script={windows_path(script_file)}", timeout=300)
    out = r.stdout.decode(errors="replace")
    if r.returncode != 0 or "[  PASSED  ] 1 test" not in out:
        failures.append("viewer_tests AnswerCheckExercise failed:\n" + out[-6000:])

if failures:
    print("\n".join(failures))
    sys.exit(1)
print(f"the task program accepted ten phrases typed carelessly, refused one word wrong, and showed the keys' "
      f"code {txt_code.group(1)}")
