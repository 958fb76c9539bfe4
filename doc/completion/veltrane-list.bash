# bash completion for veltrane-list: the options, the formats after --format,
# the orders after --sort, the rules after --keep, a file after --save, a
# folder after --exclude and --protect, and directories, also after a drive
# letter (X=DIR).

_veltrane_list() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    local prev=${COMP_WORDS[COMP_CWORD - 1]}
    local prefix=
    COMPREPLY=()

    # "--format=ts" and "C=/ho" come as three words ("--format" "=" "ts")
    # where "=" breaks words, as it does by default, and as one elsewhere.
    if [[ $cur == "=" ]]; then
        cur=
    elif [[ $prev == "=" ]]; then
        prev=${COMP_WORDS[COMP_CWORD - 2]}
    elif [[ $cur == --*=* || $cur == [A-Za-z]=* ]]; then
        prefix=${cur%%=*}=
        prev=${cur%%=*}
        cur=${cur#*=}
    fi

    case $prev in
        --format)
            mapfile -t COMPREPLY < <(compgen -W "lines tsv json paths0" -- "$cur")
            ;;
        --sort)
            mapfile -t COMPREPLY < <(compgen -W "name size" -- "$cur")
            ;;
        --keep)
            mapfile -t COMPREPLY < <(compgen -W "oldest newest first-drive shortest-path" -- "$cur")
            ;;
        --protect)
            compopt -o filenames
            mapfile -t COMPREPLY < <(compgen -d -- "$cur")
            ;;
        --jobs | --only | --min-size)
            ;;
        --exclude)
            # A name's wildcard is the user's; a folder is completed.
            if [[ $cur == /* ]]; then
                compopt -o filenames
                mapfile -t COMPREPLY < <(compgen -d -- "$cur")
            fi
            ;;
        --save)
            compopt -o filenames
            mapfile -t COMPREPLY < <(compgen -f -- "$cur")
            ;;
        *)
            if [[ $cur == -* && -z $prefix ]]; then
                mapfile -t COMPREPLY < <(compgen -W "--format --content --folders --jobs --save --exclude --only --min-size --sort --copy-names --dedupe --keep --protect --help --version" -- "$cur")
            else
                compopt -o filenames
                mapfile -t COMPREPLY < <(compgen -d -- "$cur")
            fi
            ;;
    esac
    COMPREPLY=("${COMPREPLY[@]/#/$prefix}")
}

complete -F _veltrane_list veltrane-list
