# bash completion for veltrane-list: the options, the formats after --format,
# a file after --save, and directories, also after a drive letter (X=DIR).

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
        --jobs)
            ;;
        --save)
            compopt -o filenames
            mapfile -t COMPREPLY < <(compgen -f -- "$cur")
            ;;
        *)
            if [[ $cur == -* && -z $prefix ]]; then
                mapfile -t COMPREPLY < <(compgen -W "--format --content --folders --jobs --save --help --version" -- "$cur")
            else
                compopt -o filenames
                mapfile -t COMPREPLY < <(compgen -d -- "$cur")
            fi
            ;;
    esac
    COMPREPLY=("${COMPREPLY[@]/#/$prefix}")
}

complete -F _veltrane_list veltrane-list
