"""What the tests read from a checking exercise's answer keys and type into
its task program: the completion code's line, each chain's whole phrase
from "Ответы.txt", and a phrase as a careless pupil types it."""
import re

CODE_LINE = re.compile(r"Код «Все фразы найдены»: (\d{4})")


def phrases_of(answers):
    """The whole phrase of every chain in "Ответы.txt": its fragments, in order."""
    chains = []
    for line in answers.splitlines():
        if re.match(r"\d+\) ", line):
            chains.append([])
        elif line.startswith("[") and chains:
            chains[-1].append(line[1:line.index("] - [")])
    return [" ".join(fragments) for fragments in chains]


def careless(phrase):
    """As a careless pupil types it: capitals, "Ё" for "Е", doubled blanks, marks."""
    return "«" + phrase.upper().replace("Е", "Ё").replace(" ", "  ") + "»!"


def one_word_wrong(phrase):
    """The phrase with its last word another one."""
    return phrase.rsplit(" ", 1)[0] + " неправильно"
